// SPDX-License-Identifier: MIT
#pragma once

// Replacing the settings file: in one step, under a lock on its folder so that copies of the
// game running at once do not lose each other's writes, through symbolic links to the file
// really written, keeping its mode.

#include <functional>
#include <string>

// What became of one write. A failed write leaves the old file whole and says why.
struct ProfileWriteResult {
    bool ok = true;
    // Another program holds the settings lock: nothing was written, and a later try may succeed.
    bool busy = false;
    std::string path;   // the settings file
    std::string reason; // why, when !ok

    explicit operator bool() const { return ok; }
    // A sentence for the player, naming the file and the reason.
    std::string message() const;
};

// Replaces the file at path with edit(its text), the empty text when there is no file yet,
// creating its folder as needed and first removing the temporaries an interrupted write left.
// Never waits: when another program holds the lock the result is busy and nothing is
// written. Anything but a regular file, a file larger than kMaxProfileFileSize or one the
// edit would make larger, and a read-only file are refused and left as they are.
ProfileWriteResult EditProfileFile(const std::string& path, const std::function<std::string(std::string)>& edit);
