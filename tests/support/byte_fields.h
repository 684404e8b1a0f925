// Files built byte by byte in tests (hostile headers and the like): numbers
// in little- and big-endian order appended to a string of bytes.
#pragma once
#include <cstdint>
#include <string>

using Bytes = std::string;

inline Bytes le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
inline Bytes le32(uint32_t v) { return le16(v) + le16(v >> 16); }
inline Bytes be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline Bytes be32(uint32_t v) { return be16(v >> 16) + be16(v); }
