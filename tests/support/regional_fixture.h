#pragma once
// Regional settings pinned for tests, so a result never depends on the machine or on an earlier test.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/regional_settings.h"

namespace ws::test {

// "," decimals, "." thousands, day.month.year, 24-hour clock.
inline RegionalSettings GermanRegional() {
    RegionalSettings rs;
    rs.DecimalSeparator = ',';
    rs.ThousandSeparator = '.';
    rs.DateSeparator = '.';
    rs.TimeSeparator = ':';
    rs.ShortDateFormat = "dd/mm/yyyy";
    rs.LongTimeFormat = "hh:nn:ss";
    return rs;
}

// "." decimals, month/day/year without leading zeros, 12-hour clock with AM/PM.
inline RegionalSettings AmericanRegional() {
    RegionalSettings rs;
    rs.DecimalSeparator = '.';
    rs.ThousandSeparator = ',';
    rs.DateSeparator = '/';
    rs.ShortDateFormat = "M/d/yyyy";
    rs.LongTimeFormat = "h:nn:ss AMPM";
    return rs;
}

// "-" dates in year-month-day order.
inline RegionalSettings IsoRegional() {
    RegionalSettings rs;
    rs.DateSeparator = '-';
    rs.ShortDateFormat = "yyyy/mm/dd";
    return rs;
}

// Pins the program-wide record (Regional()) while it lives and puts the previous record back.
class RegionalGuard {
public:
    explicit RegionalGuard(const RegionalSettings& pinned) : saved_(Regional()) { SetRegional(pinned); }
    ~RegionalGuard() { SetRegional(saved_); }
    RegionalGuard(const RegionalGuard&) = delete;
    RegionalGuard& operator=(const RegionalGuard&) = delete;

private:
    RegionalSettings saved_;
};

// Pins the program-wide record for each test, the defaults unless a derived fixture passes another.
class RegionalFixture : public ::testing::Test {
protected:
    explicit RegionalFixture(RegionalSettings pinned = {}) : pinned_(std::move(pinned)) {}
    void SetUp() override { guard_.emplace(pinned_); }
    void TearDown() override { guard_.reset(); }

private:
    RegionalSettings pinned_;
    std::optional<RegionalGuard> guard_;
};

} // namespace ws::test
