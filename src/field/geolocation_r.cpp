/*
 * Runs an external Rscript on the constant geolocation script to turn twilight pairs into a KML
 * track. RunGeolocationR checks the request, locates Rscript, writes the script and a twilight CSV
 * into a private temporary folder, and starts R with the CSV path, an output KML path inside that
 * folder and the sun elevation as arguments. Cancellation, timeout, a signal and a non-zero exit
 * each become an exception, the last two carrying the tail of R's error output. Only a readable
 * KML document left by R is copied to the requested path, and the folder object deletes everything
 * when the function returns or throws.
 */
#include "field/geolocation_r.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "core/atomic_file.h"
#include "core/child_process.h"
#include "core/errors.h"
#include "field/geolocation_script.h"

namespace ws {

namespace {

// One wording for two cases: no twilight pairs at all, and R finishing without a KML document.
const char* const NoGeolocation = "No geolocation found";

// A folder only we can read, removed with everything in it however we leave.
class TPrivateFolder {
public:
    // mkdtemp fills the trailing XXXXXX in place, so the buffer of pattern becomes the folder's
    // name; when the system temporary directory cannot be determined, a fixed /tmp pattern is used
    // instead.
    TPrivateFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "wavesifter-geo-XXXXXX").string();
        if (ec) pattern = "/tmp/wavesifter-geo-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw Error("Cannot create a temporary folder for R");
        path_ = pattern;
        ::chmod(path_.c_str(), 0700);
    }
    // Errors from remove_all land in ec instead of being thrown, so cleaning up while an exception
    // unwinds cannot raise a second one.
    ~TPrivateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is forbidden so that two destructors never remove the same folder.
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Accepts only bytes that parse as XML whose root element is named kml once any namespace prefix
// is dropped: for "kml:kml" only the text after the colon is compared.
bool IsKml(const std::string& bytes) {
    if (bytes.empty()) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) return false;
    std::string name = doc.document_element().name();
    const size_t colon = name.find(':');
    if (colon != std::string::npos) name = name.substr(colon + 1);
    return name == "kml";
}

// The end of R's error output, a few lines, for the message box.
std::string ErrorTail(const std::string& text) {
    // Trailing newlines, carriage returns and spaces are stripped first; then a 5000-character
    // output keeps "..." plus its final 2000 characters.
    std::string tail = text;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
    constexpr size_t MaxShown = 2000;
    if (tail.size() > MaxShown) tail = "..." + tail.substr(tail.size() - MaxShown);
    return tail;
}

// True only for an existing regular file the current user may execute, so a searchable directory
// fails the S_ISREG test.
bool IsExecutableFile(const std::filesystem::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

std::string RNotFoundMessage() {
    return "R installation not found!\nPlease install R (https://www.r-project.org) for this function to work.";
}

std::filesystem::path FindRscript(const std::filesystem::path& configured) {
    if (!configured.empty()) {
        // Only an absolute path: a relative one would depend on where the program was started.
        if (configured.is_absolute() && IsExecutableFile(configured)) return configured;
        // A configured path that is relative or not executable is an error, with no fallback to
        // PATH.
        throw Error(RNotFoundMessage());
    }
    const std::filesystem::path found = FindProgramOnPath("Rscript");
    if (found.empty()) throw Error(RNotFoundMessage());
    return found;
}

std::string UtcTimeText(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return text;
}

// One row per index of First and Second; for R each row ends with type 1, the third column the
// script reads.
std::string TwilightCsv(const TSunriseSunset& twilights, bool forR) {
    std::string csv = forR ? "tFirst,tSecond,type\n" : "sunrise,sunset\n";
    for (int32_t k = 0; k < twilights.Count(); ++k)
        csv += UtcTimeText(twilights.First[static_cast<size_t>(k)]) + "," +
               UtcTimeText(twilights.Second[static_cast<size_t>(k)]) + (forR ? ",1\n" : "\n");
    return csv;
}

// Non-finite input falls back to -3. Two decimals are printed, then trailing zeros and a bare
// point are trimmed: -3.50 gives -3.5, -3.00 gives -3, and -0.001 prints as -0.00, trims to -0 and
// becomes 0.
std::string SunElevationText(double degrees) {
    if (!std::isfinite(degrees)) degrees = -3;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

void RunGeolocationR(const TRHandOverRequest& request) {
    // Checked before any folder or process exists, so a request without pairs never starts R.
    if (request.Twilights.Count() == 0) throw Error(NoGeolocation);
    if (request.Kml.empty()) throw Error("No KML file given");
    const std::filesystem::path rscript = FindRscript(request.Rscript);

    // Declared before the files are written so its destructor runs on every exit below, removing
    // script, CSV and any KML R wrote.
    TPrivateFolder folder;
    const std::filesystem::path script = folder.Path() / "geolocation.R";
    const std::filesystem::path csv = folder.Path() / "twilights.csv";
    const std::filesystem::path kml = folder.Path() / "track.kml";
    WriteFileAtomic(script, GeolocationRScript());
    WriteFileAtomic(csv, TwilightCsv(request.Twilights, true));

    TChildProcessRequest run;
    run.Program = rscript;
    // --vanilla keeps R from reading profiles or saving a workspace; after the script path come
    // the three values the script expects, in its order.
    run.Arguments = {"--vanilla", script.string(), csv.string(), kml.string(), SunElevationText(request.SunElevation)};
    run.TimeoutSeconds = request.TimeoutSeconds;
    run.Cancel = request.Cancel;
    run.Environment = {std::string("WAVESIFTER_R_INSTALL=") + (request.AllowPackageInstall ? "1" : "0")};
    const TChildProcessResult result = RunChildProcess(run);
    // Cancel is tested before timeout, signal and exit code, so a cancelled run is reported as
    // cancelled whatever else the result records.
    if (result.Cancelled) throw eCancelled();
    if (result.TimedOut)
        throw Error("R did not finish within " + SunElevationText(request.TimeoutSeconds) + " s and was stopped");
    if (result.Signalled)
        throw Error("R failed (ended by signal " + std::to_string(result.TermSignal) + ")\n" +
                    ErrorTail(result.StderrTail));
    if (result.ExitCode != 0)
        throw Error("R failed (exit code " + std::to_string(result.ExitCode) + ")\n" + ErrorTail(result.StderrTail));

    std::error_code ec;
    // A zero exit without a KML file still counts as no geolocation.
    if (!std::filesystem::is_regular_file(kml, ec)) throw Error(NoGeolocation);
    const std::string bytes = ReadFileBytes(kml, size_t(1) << 28);
    if (!IsKml(bytes)) throw Error(NoGeolocation);
    // The target is written only now, after R succeeded and the bytes parsed as KML, so a failed
    // run leaves an earlier track untouched.
    WriteFileAtomic(request.Kml, bytes);
}

} // namespace ws
