#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/TestFiles.h"

// An HTTPS server in a child process (tls_server.py) with a certificate made for this run, serving the
// files of a folder of its own. Trusted only by a client given certificate() as its authority.
class TlsServer {
public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    bool ok() const { return m_port > 0; }  // false when openssl or python3 is missing
    std::string url(const std::string& file) const;
    void serve(const std::string& file, const std::string& content) const;
    const std::string& certificate() const { return m_cert; }

private:
    TempDir m_folder{"brickbox-tls"};
    std::string m_dir = m_folder.path(), m_cert;
    pid_t m_pid = -1;
    int m_port = 0;
};
