#pragma once
// A local HTTPS update server for the tests (update_server.py): a throw-away certificate made with
// openssl in a temporary folder, the server started on 127.0.0.1 on a free port and stopped by its PID.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace wstest {

// SHA-256 of a file by the system's sha256sum, so that the lists do not rest on the code under test.
inline std::string Sha256sumOf(const std::filesystem::path& file) {
    const std::string cmd = "sha256sum '" + file.string() + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run sha256sum");
    char buf[65] = {0};
    const size_t n = std::fread(buf, 1, 64, p);
    ::pclose(p);
    if (n != 64) throw std::runtime_error("sha256sum gave no digest for " + file.string());
    return std::string(buf, 64);
}

class TestUpdateServer {
public:
    TestUpdateServer() : dir_("update_server") {
        std::filesystem::create_directories(Root());
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                (dir_ / "key.pem").string() + "' -out '" + CaFile().string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        const std::string script = std::string(WS_TEST_DATA) + "/../support/update_server.py";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("python3", "python3", script.c_str(), Root().c_str(), CaFile().c_str(),
                     (dir_ / "key.pem").c_str(), (char*)nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        if (line.empty()) throw std::runtime_error("the update server did not start");
        port_ = std::stoi(line);
    }
    ~TestUpdateServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    TestUpdateServer(const TestUpdateServer&) = delete;
    TestUpdateServer& operator=(const TestUpdateServer&) = delete;

    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    int Port() const { return port_; }
    std::filesystem::path Root() const { return dir_ / "www"; }
    std::filesystem::path CaFile() const { return dir_ / "cert.pem"; }

    // A file below the server's root ("help/a.pdf").
    std::filesystem::path Put(const std::string& path, const std::string& bytes) const {
        const auto p = Root() / path;
        std::filesystem::create_directories(p.parent_path());
        WriteAll(p, bytes);
        return p;
    }
    // A list line for a file put on the server: name, date, size, SHA-256.
    std::string Line(const std::string& serverPath, const std::string& date) const {
        const auto p = Root() / serverPath;
        return p.filename().string() + "\t" + date + "\t" + std::to_string(std::filesystem::file_size(p)) + "\t" +
               Sha256sumOf(p) + "\n";
    }
    // How the server answers for a path ("/help/a.pdf"): see update_server.py.
    void SetBehaviour(const std::string& path, const std::string& how) {
        behaviours_[path] = how;
        std::string json = "{";
        for (const auto& [k, v] : behaviours_) json += (json.size() > 1 ? "," : "") + ("\"" + k + "\":\"" + v + "\"");
        WriteAll(Root() / "behaviours.json", json + "}");
    }
    // The raw request paths, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(Root() / "requests.log");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::map<std::string, std::string> behaviours_;
};

} // namespace wstest
