// SPDX-License-Identifier: MIT
#pragma once

// Reading the settings file safely: whatever stands at its path, a read never waits, never
// takes more than a settings file's size, and finds no text in anything but a regular file.

#include <cstddef>
#include <memory>
#include <string_view>

// Files larger than this are not settings files (ours holds four short lines; the classic
// profile functions stopped at 64 KB too): they read as empty and are never rewritten.
inline constexpr std::size_t kMaxProfileFileSize = 64 * 1024;

enum class ProfileFileState { Text, Missing, NotRegular, TooLarge, Failed };

// What a read found at the path.
struct ProfileFile {
    ProfileFileState state = ProfileFileState::Missing;
    std::size_t length = 0;   // the bytes read into the buffer, for Text
    bool isDirectory = false; // for NotRegular
    unsigned permissions = 0; // the file's permission bits, for Text
};

// Reads the file at path into buffer, which is given kMaxProfileFileSize bytes when first
// needed. Only a regular file within that size is Text; errno is set on Failed.
ProfileFile ReadProfileFile(const char* path, std::unique_ptr<char[]>& buffer);

// The text of the file at path for a lookup, in a buffer of this thread's that the next call
// reuses; empty for anything that is not a readable regular file within the size limit.
std::string_view ReadProfileText(const char* path);
