#pragma once
// Builds chart file bytes by hand, primitive by primitive, straight from the stored layouts, so the
// fixtures never depend on the writer under test.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace wstest {

class ByteBuilder {
public:
    ByteBuilder& u8(uint8_t v) {
        b_.push_back(static_cast<char>(v));
        return *this;
    }
    ByteBuilder& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
    ByteBuilder& u16(uint16_t v) { return le(v, 2); }
    ByteBuilder& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
    ByteBuilder& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return le(bits, 8);
    }
    // Ten bytes given explicitly: mantissa (little-endian), then exponent with the sign in the top bit.
    ByteBuilder& ext(uint64_t mantissa, uint16_t signAndExponent) {
        le(mantissa, 8);
        return le(signAndExponent, 2);
    }
    // Stored text: 16-bit length, the length again, the bytes.
    ByteBuilder& str(std::string_view text) {
        u16(static_cast<uint16_t>(text.size()));
        u16(static_cast<uint16_t>(text.size()));
        b_.append(text);
        return *this;
    }
    // A string whose two lengths differ.
    ByteBuilder& badstr(uint16_t first, uint16_t second, std::string_view text) {
        u16(first);
        u16(second);
        b_.append(text);
        return *this;
    }
    ByteBuilder& raw(std::string_view bytes) {
        b_.append(bytes);
        return *this;
    }
    // One 24-byte point record as it lies in memory: Time, Value, Number, 4 padding bytes.
    ByteBuilder& point24(double time, double value, int32_t number, uint32_t padding = 0) {
        f64(time);
        f64(value);
        i32(number);
        return le(padding, 4);
    }
    // A 20-byte point of the versions 0 and 1: Number, Time, Value.
    ByteBuilder& point20(int32_t number, double time, double value) {
        i32(number);
        f64(time);
        return f64(value);
    }
    // Opening text, type byte, version byte.
    ByteBuilder& opening(uint8_t type, uint8_t version) {
        str("{W@veS!fterDat}");
        u8(type);
        return u8(version);
    }

    const std::string& bytes() const { return b_; }
    size_t size() const { return b_.size(); }

private:
    ByteBuilder& le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string b_;
};

}  // namespace wstest
