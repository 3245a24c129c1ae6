#pragma once
// SHA-256 (FIPS 180-4), fed piece by piece, for the integrity check of downloaded files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ws {

class TSha256 {
public:
    TSha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
    std::string HexDigest();

private:
    void Block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

std::string Sha256Hex(std::string_view bytes);

} // namespace ws
