/*
 * Runs an HTTPS file server on the loopback address for a test. The constructor creates a
 * self-signed certificate, starts a python3 script as a child process and reads the port from the
 * first line it prints; serve() then puts files into the directory given to the script. The
 * destructor stops the child and waits for it.
 */
#include "tests/startup/TlsServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

TlsServer::TlsServer() {
    m_cert = m_dir + "/cert.pem";
    // The address also goes into subjectAltName, because clients check the host they connect to
    // against it, and url() uses the bare IP.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout '" + m_dir + "/key.pem' -out '" +
                             m_cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    std::filesystem::create_directory(m_dir + "/www");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string key = m_dir + "/key.pem", www = m_dir + "/www";
    const char* argv[] = {"python3", BRICKBOX_TLS_SERVER, m_cert.c_str(), key.c_str(), www.c_str(), nullptr};
    if (posix_spawnp(&m_pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's write end is closed by now, so a child that exits without printing ends the
    // read instead of leaving it waiting.
    char line[16] = {};
    FILE* in = ::fdopen(out[0], "r");
    if (m_pid > 0 && in && std::fgets(line, sizeof line, in)) m_port = std::atoi(line);
    if (in) std::fclose(in);
}

TlsServer::~TlsServer() {
    // The check matters: kill() with 0 or -1 would signal a whole group of processes.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string TlsServer::url(const std::string& file) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/" + file;
}

void TlsServer::serve(const std::string& file, const std::string& content) const {
    std::ofstream(m_dir + "/www/" + file, std::ios::binary) << content;
}
