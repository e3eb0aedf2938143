// Saving the graphics screen as a PNG file: 4 bits a pixel, the 16 palette colours as the
// file's palette, so a saved plot shows exactly what the screen showed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace kav {

// The bytes of the PNG file of the screen (libpng when the build has it, else our own
// encoder below). Empty only when libpng fails, with its reason in *error.
std::vector<uint8_t> EncodePng(const Framebuffer& fb, std::string* error = nullptr);

// A PNG written without libpng: the same picture, the image data stored uncompressed.
std::vector<uint8_t> EncodePngStored(const Framebuffer& fb);

// Writes the screen to path through a temporary file beside it, so the path holds either
// the old file or the whole new one. With overwrite false an existing file is kept and
// the save fails with EEXIST's reason. False on failure with the system's reason.
bool SavePng(const Framebuffer& fb, const std::string& path, std::string* error = nullptr,
             bool overwrite = true);

// "dir/KAV0001.PNG", "dir/KAV0002.PNG", ...: the first name not taken in dir; empty when
// all 9999 are taken.
std::string NextSnapshotName(const std::string& dir);

// The F12 snapshot: saves the screen under the next free name in dir (never over an
// existing file, even one made meanwhile by another program). *path gets the name used.
bool SaveSnapshot(const Framebuffer& fb, const std::string& dir, std::string* path,
                  std::string* error = nullptr);

}  // namespace kav
