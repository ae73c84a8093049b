/*
 * Serves canned pages over TLS and records what was asked for. The constructor makes the key and
 * certificate, configures the server and starts listening; each connection then gathers bytes
 * until the request head is complete, and serve() answers it and closes. Everything runs in the
 * event loop of the server's thread, so a client that blocks that thread gets no answer. Pages are
 * looked up when a request arrives, so they can be set after construction.
 */
#include "support/TlsPageServer.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace quorvane::test {

namespace {

// One deleter for the four OpenSSL types; the pointer's type picks the matching free function.
struct OpenSslFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
template <class T>
using Owned = std::unique_ptr<T, OpenSslFree>;

// Runs `write` on a memory BIO and returns the text. The bytes belong to the BIO, so they are
// copied into the result before it is freed.
template <class Write>
QByteArray pem(Write write)
{
    const Owned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!write(bio.get()))
        qFatal("OpenSSL could not write the test certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

// A self-signed certificate for `names`, valid from an hour ago for a day, and its key.
std::pair<QSslCertificate, QSslKey> selfSigned(const QStringList& names)
{
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    const Owned<X509> certificate(X509_new());
    if (!key || !certificate)
        qFatal("OpenSSL could not make the test certificate");
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // This points into the certificate, which keeps ownership, so it is not wrapped in Owned.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    const QByteArray common = names.value(0).toUtf8();
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common.constData()),
                               -1, -1, 0);
    // The name is copied, so this has to follow the adding of the CN entry.
    X509_set_issuer_name(certificate.get(), subject);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    // Clients check the host against these names: `a.test` and `b.test` give
    // `DNS:a.test,DNS:b.test`.
    const QByteArray alternatives = "DNS:" + names.join(QStringLiteral(",DNS:")).toUtf8();
    const Owned<X509_EXTENSION> extension(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alternatives.constData()));
    // Adding copies the extension, so ours is still freed here. Signing comes last because the
    // signature covers every field set before it.
    if (!extension || !X509_add_ext(certificate.get(), extension.get(), -1)
        || !X509_sign(certificate.get(), key.get(), EVP_sha256()))
        qFatal("OpenSSL could not sign the test certificate");
    const QByteArray certificatePem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    const QByteArray keyPem = pem(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return {QSslCertificate(certificatePem), QSslKey(keyPem, QSsl::Ec)};
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    default:
        return "Not Found";
    }
}

} // namespace

TlsPageServer::TlsPageServer(const QStringList& names)
{
    const auto [certificate, key] = selfSigned(names);
    m_certificate = certificate;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    // The server asks for no client certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    // No port is given, so the system picks a free one, which port() reports.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the TLS page server could not listen on 127.0.0.1");
    // A connection becomes pending once its handshake is done.
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
        // Takes every connection that is waiting, since several may have queued up by the time
        // this runs.
        while (auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            // Shared by the copies of the lambda below, so the buffer lasts as long as the
            // socket's connection to it.
            auto head = std::make_shared<QByteArray>();
            const auto read = [this, socket, head] {
                if (head->endsWith("\r\n\r\n"))
                    return;
                head->append(socket->readAll());
                // A head may arrive in pieces, so nothing is served before its blank line; the 4
                // keeps that line in what is passed on.
                if (head->contains("\r\n\r\n"))
                    serve(socket, head->left(head->indexOf("\r\n\r\n") + 4));
            };
            QObject::connect(socket, &QSslSocket::readyRead, socket, read);
            // Bytes that arrived before the connect above will not be signalled again, so they are
            // read now.
            read();
        }
    });
}

void TlsPageServer::serve(QSslSocket* socket, const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    Request request;
    // `GET /a HTTP/1.1` gives `/a`; a line without a second word gives an empty path.
    request.path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (const QByteArray& line : lines) {
        // Only the first colon divides name from value, so `Host: a.test:8443` keeps its port, and
        // the page is then looked up under `a.test:8443` plus the path.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("host", Qt::CaseInsensitive) == 0)
            request.host = line.mid(colon + 1).trimmed();
    }
    // Recorded before the lookup, so requests answered with 404 are listed too.
    m_requests.append(request);
    const Page page = m_pages.value(QString::fromLatin1(request.host) + request.path, Page{404, {}, {}});
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reason(page.status)
                        + "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n";
    if (!page.location.isEmpty())
        answer += "Location: " + page.location + "\r\n";
    answer += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body;
    socket->write(answer);
    // Closes only after the pending answer is written; the socket then deletes itself on
    // `disconnected`.
    socket->disconnectFromHost();
}

} // namespace quorvane::test
