// Little-endian fields of binary file formats.
#pragma once

#include <cstdint>
#include <vector>

// Shifts fix the byte order whatever the machine's own: 0x1234 is stored as 34 12. Bits above the
// low 16 are dropped, and at must have room for two bytes.
inline void PutLittle16(unsigned char* at, unsigned value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}
inline void PutLittle32(unsigned char* at, std::uint32_t value)
{
    PutLittle16(at, value & 0xFFFF);
    PutLittle16(at + 2, value >> 16);
}
inline unsigned GetLittle16(const unsigned char* at) { return at[0] | (static_cast<unsigned>(at[1]) << 8); }
inline std::uint32_t GetLittle32(const unsigned char* at)
{
    return GetLittle16(at) | (static_cast<std::uint32_t>(GetLittle16(at + 2)) << 16);
}

inline void AppendLittle16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}
// The low half goes first, so 0x12345678 adds 78 56 34 12 at the end of out.
inline void AppendLittle32(std::vector<unsigned char>& out, std::uint32_t value)
{
    AppendLittle16(out, value & 0xFFFF);
    AppendLittle16(out, value >> 16);
}
