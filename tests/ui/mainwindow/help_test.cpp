// The help document and its loopback server: real sockets on 127.0.0.1 (codes, headers, the single
// document, an idle connection that holds up no one, nothing on another interface), the addresses handed
// to the browser (a scripted opener records them), and the Help button of the header bar.
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/help_pages.hpp"
#include "ui/mainwindow/help_server.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <expat.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace settings = kelvora::settings;
namespace fs = std::filesystem;
using kelvora::testing::LangGuard;
using kelvora::testing::TempDir;

namespace {

// A TCP connection to `addr`:`port`, or -1 when refused.
int connect_to(const char* addr, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, addr, &sa.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the peer sends until it closes; nothing when it has not closed after `timeout_ms`.
std::optional<std::string> read_to_close(int fd, int timeout_ms = 10000) {
    std::string out;
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

struct Reply {
    int status = 0;
    std::string head;   // status line and headers
    std::string body;
    std::string header(const std::string& name) const {
        std::istringstream in(head);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() > name.size() && line.compare(0, name.size() + 1, name + ":") == 0) {
                std::string v = line.substr(name.size() + 1);
                while (!v.empty() && (v.front() == ' ')) v.erase(0, 1);
                while (!v.empty() && (v.back() == '\r')) v.pop_back();
                return v;
            }
        }
        return {};
    }
};

Reply request(int port, const std::string& raw) {
    int fd = connect_to("127.0.0.1", port);
    EXPECT_GE(fd, 0);
    Reply r;
    if (fd < 0) return r;
    ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    std::optional<std::string> all = read_to_close(fd);
    ::close(fd);
    EXPECT_TRUE(all) << "the server did not close the connection";
    if (!all) return r;
    const std::size_t cut = all->find("\r\n\r\n");
    r.head = all->substr(0, cut);
    r.body = cut == std::string::npos ? "" : all->substr(cut + 4);
    if (r.head.rfind("HTTP/1.", 0) == 0 && r.head.size() >= 12) r.status = std::stoi(r.head.substr(9, 3));
    return r;
}

Reply get(int port, const std::string& target, const std::string& extra_headers = "") {
    return request(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers + "\r\n");
}

// The IPv4 addresses of this machine other than the loopback ones.
std::vector<std::string> other_addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN];
        auto* sa = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        ::inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text);
        if (std::string(text).rfind("127.", 0) != 0) out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

// The local address of the socket listening on `port`, from the kernel's table ("0100007F" is 127.0.0.1).
std::string listening_address(int port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string slot, local, remote, state;
        f >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == want) {
            return local.substr(0, local.size() - 5);
        }
    }
    return {};
}

const std::string DOC = "<!DOCTYPE html><html><body><p>Aide é</p></body></html>\n";

TEST(HelpServer, AnswersTheDocumentOnlyByItsExactPath) {
    auto server = HelpServer::start("Aide_Kelvora.html", DOC);
    ASSERT_TRUE(server);
    const int port = server->port();
    ASSERT_GT(port, 0);
    struct Case {
        const char* target;
        int status;
    } cases[] = {
        {"/Aide_Kelvora.html", 200},       {"/Aide_Kelvora.html?lang=en", 200},
        {"//Aide_Kelvora.html", 200},      {"/Aide_Kelvora.html?lang=pt_br&x=/", 200},
        {"/", 404},                        {"/favicon.ico", 404},
        {"/aide_kelvora.html", 404},       {"/Aide_Kelvora.html/", 404},
        {"/Aide%5FKelvora.html", 404},     {"/../Aide_Kelvora.html", 404},
        {"/CMakeCache.txt", 404},
    };
    for (const Case& c : cases) {
        Reply r = get(port, c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        if (c.status == 200) {
            EXPECT_EQ(r.body, DOC) << c.target;
        } else {
            EXPECT_EQ(r.body.find("Aide"), std::string::npos) << c.target;
        }
    }
    for (const char* method : {"POST", "HEAD", "PUT", "DELETE", "OPTIONS"}) {
        Reply r = request(port, std::string(method) + " /Aide_Kelvora.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(r.status, 501) << method;
    }
}

TEST(HelpServer, TheDocumentWholeWithItsHeadersAndTheConnectionClosed) {
    auto server = HelpServer::start("Aide_Kelvora.html", DOC);
    ASSERT_TRUE(server);
    // A browser's usual request: compression and a byte range are offered, the reply is the file as it is.
    for (const std::string extra : {"", "Accept-Encoding: gzip, deflate, br\r\n", "Range: bytes=0-9\r\n"}) {
        Reply r = get(server->port(), "/Aide_Kelvora.html?lang=fr", extra);
        EXPECT_EQ(r.status, 200) << extra;
        EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(r.header("Content-Length"), std::to_string(DOC.size()));
        EXPECT_EQ(r.header("Cache-Control"), "no-store");
        EXPECT_EQ(r.header("Content-Encoding"), "");
        EXPECT_EQ(r.body, DOC);
    }
}

TEST(HelpServer, AnIdleConnectionHoldsUpNoOtherClientAndIsClosedAfterItsDeadline) {
    auto server = HelpServer::start("Aide_Kelvora.html", DOC);
    ASSERT_TRUE(server);
    // Browsers open spare connections and send nothing on them.
    int idle = connect_to("127.0.0.1", server->port());
    int idle2 = connect_to("127.0.0.1", server->port());
    ASSERT_GE(idle, 0);
    ASSERT_GE(idle2, 0);
    Reply r = get(server->port(), "/Aide_Kelvora.html");
    EXPECT_EQ(r.status, 200);
    // The answer came while the idle connections were still open.
    pollfd p{idle, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    // They are not kept for ever.
    EXPECT_TRUE(read_to_close(idle, 15000));
    EXPECT_TRUE(read_to_close(idle2, 15000));
    ::close(idle);
    ::close(idle2);
}

TEST(HelpServer, ListensOnTheLoopbackAddressOnly) {
    auto server = HelpServer::start("Aide_Kelvora.html", DOC);
    ASSERT_TRUE(server);
    EXPECT_EQ(listening_address(server->port()), "0100007F");
    for (const std::string& addr : other_addresses()) {
        int fd = connect_to(addr.c_str(), server->port());
        EXPECT_LT(fd, 0) << addr;
        if (fd >= 0) ::close(fd);
    }
    // An address the machine does not have cannot be bound: no server.
    EXPECT_FALSE(HelpServer::start("Aide_Kelvora.html", DOC, "192.0.2.1"));
}

TEST(HelpServer, ReplyRule) {
    EXPECT_EQ(help_reply_status("GET", "///a.html?x", "a.html"), 200);
    EXPECT_EQ(help_reply_status("GET", "a.html", "a.html"), 200);
    EXPECT_EQ(help_reply_status("GET", "/a.html#x", "a.html"), 404);
    EXPECT_EQ(help_reply_status("GET", "", "a.html"), 404);
    EXPECT_EQ(help_reply_status("get", "/a.html", "a.html"), 501);
}

TEST(HelpFileUrl, EscapesWhatAnAddressCannotHold) {
    EXPECT_EQ(file_url("/opt/k/Aide_Kelvora.html"), "file:///opt/k/Aide_Kelvora.html");
    EXPECT_EQ(file_url("/home/me/Mes documents/été#1?/a.html"),
              "file:///home/me/Mes%20documents/%C3%A9t%C3%A9%231%3F/a.html");
}

class HelpPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        write(DOC);
        help.set_program_dir(dir.path());
    }
    void write(const std::string& bytes) { kelvora::testing::write_file(dir / HelpPages::_HELP_FILE, bytes); }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& r : services.requests) {
            if (r.kind == "open") out.push_back(r.argv.at(0));
        }
        return out;
    }
    TempDir dir;
    HelpPages help;
    tk::ScriptedServices services;
};

TEST_F(HelpPagesTest, TheServersAddressWithTheLanguageAndTheChapter) {
    {
        LangGuard fr("fr");
        help._open_help_at(services);
    }
    const int port = help._help_port();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/Aide_Kelvora.html";
    // The file changed on disk during the run: the server keeps what it read when it started.
    write("changed");
    {
        LangGuard br("pt_br");
        help._open_help_at(services, "licence");
    }
    EXPECT_EQ(help._help_port(), port);
    EXPECT_EQ(opened(), (std::vector<std::string>{base + "?lang=fr#fr", base + "?lang=pt_br#pt_br-licence"}));
    EXPECT_EQ(get(port, "/Aide_Kelvora.html?lang=pt_br").body, DOC);
    // A document removed during the run: told again, although the server still holds it.
    fs::remove(dir / HelpPages::_HELP_FILE);
    LangGuard es("es");
    help._open_help_at(services);
    ASSERT_EQ(services.requests.size(), 3u);
    EXPECT_EQ(services.requests[2].kind, "message");
    EXPECT_EQ(services.requests[2].message.title, "Ayuda");
}

TEST_F(HelpPagesTest, MissingDocumentIsToldInFrenchUnderTheTranslatedTitle) {
    fs::remove(dir / HelpPages::_HELP_FILE);
    LangGuard en("en");
    help._open_help_at(services);
    ASSERT_EQ(services.requests.size(), 1u);
    const tk::Message& m = services.requests[0].message;
    EXPECT_EQ(services.requests[0].kind, "message");
    EXPECT_EQ(m.icon, tk::MessageIcon::error);
    EXPECT_EQ(m.title, "Help");
    EXPECT_EQ(m.text, "Fichier d'aide introuvable.\nPlacez Aide_Kelvora.html dans le même répertoire que le programme.");
    EXPECT_EQ(help._help_port(), 0);   // no server either
}

TEST_F(HelpPagesTest, NoSocketGivesTheFileAddressForTheRestOfTheRun) {
    help.set_bind_address("192.0.2.1");
    LangGuard en("en");
    help._open_help_at(services, "licence");
    EXPECT_TRUE(help.server_failed());
    help.set_bind_address("127.0.0.1");   // never tried again
    help._open_help_at(services);
    const std::string url = file_url(fs::canonical(dir / HelpPages::_HELP_FILE));
    EXPECT_EQ(opened(), (std::vector<std::string>{url, url}));
    EXPECT_EQ(help._help_port(), 0);
}

TEST_F(HelpPagesTest, UnreadableDocumentFailsTheRequestAndIsTriedAgain) {
    // Something is there, but no document can be read from it.
    fs::remove(dir / HelpPages::_HELP_FILE);
    fs::create_directory(dir / HelpPages::_HELP_FILE);
    EXPECT_THROW(help._open_help_at(services), std::runtime_error);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(help._help_port(), 0);
    EXPECT_FALSE(help.server_failed());
    fs::remove(dir / HelpPages::_HELP_FILE);
    write(DOC);
    help._open_help_at(services);
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_GT(help._help_port(), 0);
}

// The shipped document: well-formed (each element closed, so a browser reads it as written), one article
// per interface language, each with the same chapters under its own anchors (the licence chapter the
// About box opens among them), and every link inside the page leading to an anchor that exists.
TEST(HelpDocument, EveryLanguageHasEveryChapterAndNoLinkIsBroken) {
    const std::string doc = kelvora::testing::read_file(kelvora::testing::bin_path(HelpPages::_HELP_FILE));
    struct Seen {
        std::map<std::string, int> ids;
        std::vector<std::string> links;
        std::vector<std::string> articles;
    } seen;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &seen);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto& s = *static_cast<Seen*>(data);
            for (int i = 0; attrs[i]; i += 2) {
                const std::string key = attrs[i], value = attrs[i + 1];
                if (key == "id") {
                    ++s.ids[value];
                    if (std::string(name) == "article") s.articles.push_back(value);
                }
                if (key == "href" && value.rfind("#", 0) == 0) s.links.push_back(value.substr(1));
            }
        },
        [](void*, const XML_Char*) {});
    // The document type line is HTML's, not XML's.
    const std::string body = doc.substr(doc.find('\n') + 1);
    ASSERT_EQ(XML_Parse(parser, body.data(), static_cast<int>(body.size()), 1), XML_STATUS_OK)
        << XML_ErrorString(XML_GetErrorCode(parser)) << " at line " << XML_GetCurrentLineNumber(parser) + 1;
    XML_ParserFree(parser);

    const std::vector<std::string> langs{"fr", "en", "es", "pt", "pt_br"};
    EXPECT_EQ(seen.articles, langs);
    std::map<std::string, std::set<std::string>> chapters;
    for (const auto& [id, count] : seen.ids) {
        EXPECT_EQ(count, 1) << id;
        for (const std::string& lang : langs) {
            if (id.rfind(lang + "-", 0) == 0 && !(lang == "pt" && id.rfind("pt_br", 0) == 0)) {
                chapters[lang].insert(id.substr(lang.size() + 1));
            }
        }
    }
    EXPECT_TRUE(chapters["fr"].count("licence"));
    EXPECT_GE(chapters["fr"].size(), 10u);
    for (const std::string& lang : langs) EXPECT_EQ(chapters[lang], chapters["fr"]) << lang;
    for (const std::string& link : seen.links) EXPECT_TRUE(seen.ids.count(link)) << link;
}

class HelpButtonTest : public kelvora::testing::TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        fs::remove(settings::_config_path());
    }
    void TearDown() override {
        w_.reset();
        TkTest::TearDown();
        fs::remove(settings::_config_path());
        settings::set_lang("en");
    }
    std::unique_ptr<ZezovUvirazGUI> w_;
};

// The window finds the document beside the running program (the build copies it there) and opens it in
// the language of the interface; its server outlives the rebuild of a language switch.
TEST_F(HelpButtonTest, OpensTheShippedDocumentInTheInterfaceLanguage) {
    settings::AppSettings s;
    s.language = "es";
    s.theme = "light";
    s.disclaimer_accepted = true;   // no start-up disclaimer waiting for an answer
    settings::_save_config(settings::as_update(s));
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    call({HDR_HELP, "invoke"});
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].kind, "open");
    const int port = w_->help()._help_port();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/Aide_Kelvora.html";
    EXPECT_EQ(services.requests[0].argv.at(0), base + "?lang=es#es");
    Reply page = get(port, "/Aide_Kelvora.html?lang=es");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, kelvora::testing::read_file(kelvora::testing::bin_path("Aide_Kelvora.html")));
    EXPECT_NE(page.body.find("id=\"es-licence\""), std::string::npos);

    settings::set_lang("pt");
    w_->rebuild();
    call({HDR_HELP, "invoke"});
    w_->_show_licence();
    ASSERT_EQ(services.requests.size(), 3u);
    EXPECT_EQ(services.requests[1].argv.at(0), base + "?lang=pt#pt");
    EXPECT_EQ(services.requests[2].argv.at(0), base + "?lang=pt#pt-licence");
}

}  // namespace
