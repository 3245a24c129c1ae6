#pragma once
// Hands the twilight pairs to R, which estimates the track and writes it as KML. R runs as a separate
// program on a constant script, with the data in a private temporary folder; the KML replaces the
// target only when R succeeded and wrote a KML document.
#include <atomic>
#include <filesystem>
#include <string>

#include "field/twilight.h"

namespace ws {

struct TRHandOverRequest {
    TSunriseSunset Twilights;
    std::filesystem::path Kml;           // the track to write
    double SunElevation = -3;            // degrees
    std::filesystem::path Rscript;       // an absolute path from the settings; empty: Rscript on PATH
    bool AllowPackageInstall = false;    // the user agreed to installing missing R packages
    double TimeoutSeconds = 0;           // <= 0: none
    const std::atomic<bool>* Cancel = nullptr;
};

// "R installation not found!" followed by the hint, as shown to the user.
std::string RNotFoundMessage();

// The Rscript program to run: request.Rscript when it is an absolute path to an executable file, else
// Rscript on PATH. ws::Error with RNotFoundMessage() when there is none.
std::filesystem::path FindRscript(const std::filesystem::path& configured);

// The twilight pairs as CSV, per pair the sunrise and sunset in UTC as "YYYY-MM-DD HH:MM:SS". For R
// (forR): header "tFirst,tSecond,type" and type 1 on every row; else header "sunrise,sunset".
std::string TwilightCsv(const TSunriseSunset& twilights, bool forR);
// The sun elevation as given to R: at most two decimals, '.' as separator.
std::string SunElevationText(double degrees);
// "YYYY-MM-DD HH:MM:SS".
std::string UtcTimeText(TDateTime t);

// Runs R and writes the KML. ws::Error "No geolocation found" when there is no pair (R is then not
// started) or R wrote no KML document; "R failed (exit code N)" with the end of R's error output;
// eCancelled on cancel. Every temporary file is removed on every way out.
void RunGeolocationR(const TRHandOverRequest& request);

} // namespace ws
