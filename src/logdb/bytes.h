// Little-endian integers and length-prefixed strings inside byte images, and the small
// whole-file tables, shared by the files of the log database.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct Kav;

inline int16_t GetI16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void PutI16(uint8_t* p, int v) {
    auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

// A string field of `width` bytes: a length byte and up to width - 1 characters. A
// length byte larger than the field is read as the whole field.
inline std::string GetString(const uint8_t* field, int width) {
    size_t len = std::min<size_t>(field[0], static_cast<size_t>(width - 1));
    return std::string(reinterpret_cast<const char*>(field + 1), len);
}
// Writes the length and the characters only; a text longer than the field is cut, and
// the bytes behind the text keep what they held.
inline void PutString(uint8_t* field, int width, std::string_view s) {
    size_t len = std::min(s.size(), static_cast<size_t>(width - 1));
    field[0] = static_cast<uint8_t>(len);
    if (len) std::memcpy(field + 1, s.data(), len);
}

// Reads a small table whole. A missing file is first created holding `defaults` (when
// given). Errors are reported with the choice to retry or cancel. Returns the last
// result code; `bytes` holds what was read.
int LoadTable(Kav& k, const std::string& name, const std::vector<uint8_t>* defaults,
              std::vector<uint8_t>& bytes);
// Replaces a small table atomically; a failure is reported with retry or cancel, and
// the old file stays as it was until a write succeeds.
int SaveTable(Kav& k, const std::string& name, const void* data, size_t len);

}  // namespace kav
