/*
 * Compares paths by device and inode when both exist, and by a normalised, link-followed path
 * otherwise, and uses this to refuse outputs that match an input or another output.
 * CheckOutputWritable walks from the output's folder up to the nearest existing one and checks
 * that it is a folder, that it may be written and searched, and the name's length. Every failure
 * throws ws::Error with a message naming the file.
 */
#include "core/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/errors.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Absolute and normalised, following symbolic links as far as they lead to something; a link whose
// target does not exist (yet) is followed by hand, so that writing through it and writing to its
// target count as the same file.
fs::path Normalised(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    // At most 40 hops, so a link loop ends; the path reached so far is then normalised.
    for (int hops = 0; hops < 40; ++hops) {
        const fs::file_status link = fs::symlink_status(p, ec);
        if (ec || !fs::is_symlink(link)) break;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target is resolved against the folder holding the link.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

[[noreturn]] void CannotWrite(const fs::path& output, const std::string& reason) {
    throw Error("Cannot write file " + Quoted(output) + ": " + reason);
}

std::string Reason(int err) { return std::generic_category().message(err); }

} // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB) return false;
    // Both missing: out.wav, a dangling link to new.wav, and new.wav itself normalise to the same
    // path, so they count as one file.
    return Normalised(a) == Normalised(b);
}

void CheckOutputsDistinct(const std::vector<fs::path>& inputs, const std::vector<fs::path>& outputs) {
    for (size_t o = 0; o < outputs.size(); ++o) {
        if (outputs[o].empty()) continue;
        for (const fs::path& input : inputs)
            if (!input.empty() && SameFile(outputs[o], input))
                throw Error("The output " + Quoted(outputs[o]) + " is the same file as the input " + Quoted(input) +
                            ": nothing was written");
        // Each output is compared only with the earlier ones, so each pair is checked once.
        for (size_t k = 0; k < o; ++k)
            if (!outputs[k].empty() && SameFile(outputs[o], outputs[k]))
                throw Error("The outputs " + Quoted(outputs[k]) + " and " + Quoted(outputs[o]) +
                            " are the same file: nothing was written");
    }
}

void CheckOutputWritable(const fs::path& output, TOutputFolder folder) {
    if (output.empty()) throw Error("Cannot write a file without a name");
    std::error_code ec;
    if (fs::is_directory(output, ec)) CannotWrite(output, "it is a folder");
    // The folder the file goes into, or with MayBeCreated the nearest one that exists.
    fs::path dir = output.has_parent_path() ? output.parent_path() : fs::path(".");
    // Example with MayBeCreated: for /tmp/a/b/x.wav with /tmp/a missing, /tmp/a/b and /tmp/a fail
    // with ENOENT and the checks go on at /tmp.
    for (;;) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) CannotWrite(output, Quoted(dir) + " is not a folder");
            break;
        }
        const int err = errno;
        if (err != ENOENT || folder == TOutputFolder::MustExist) {
            if (err == ENOENT) CannotWrite(output, "the folder " + Quoted(dir) + " does not exist");
            CannotWrite(output, Reason(err));
        }
        // A relative name with no parent goes on at "."; once up equals dir there is nowhere left
        // to look.
        const fs::path up = dir.has_parent_path() && dir.parent_path() != dir ? dir.parent_path() : fs::path(".");
        if (up == dir) CannotWrite(output, Reason(err));
        dir = up;
    }
    // Write and search permission on the folder are both needed to create or replace an entry in
    // it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) CannotWrite(output, Reason(errno));
    // A name longer than the folder's file system takes fails only at the write otherwise.
    const long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    // A nameMax of -1 (no limit or unknown) skips the check; length is counted in bytes of the
    // native string.
    if (folder == TOutputFolder::MustExist && nameMax > 0 && output.filename().string().size() > size_t(nameMax))
        CannotWrite(output, Reason(ENAMETOOLONG));
}

void CheckOutputs(const std::vector<fs::path>& inputs, const std::vector<fs::path>& outputs) {
    CheckOutputsDistinct(inputs, outputs);
    // CheckOutputWritable's default here means every output's folder must already exist.
    for (const fs::path& output : outputs)
        if (!output.empty()) CheckOutputWritable(output);
}

} // namespace ws
