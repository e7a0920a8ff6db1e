// SPDX-License-Identifier: MIT
// The help module's entry. The program loads this library the first time help is asked for,
// so Qt Help and Qt Sql are mapped only by a game whose player opened the help.
#include "framework/modules.h"
#include "services/qthelp.h"

fw::HelpEngine* codefuse_create_help_engine() { return new QtHelpEngine; }
