// The user and history subcommands of vlp-appserver, and the sign-in the users they add must give.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "AppServerProcessFixture.h"
#include "auth/PasswordHash.h"
#include "support/AppServerProcess.h"

namespace appserver::testing {
namespace {

// The first user is added with the password piped in (no terminal), and the history of a save
// comes out as CSV that a strict reader takes back, commas and quotes of the group name included.
TEST_F(AppServerProcessTest, UserAddReadsStandardInputAndHistoryPrintsCsv) {
    std::string out;
    EXPECT_EQ(AppServerProcess::runToExit({"user", "add", "ana", "--db", db}, &out, "pw de ana\n"),
              0)
        << out;
    EXPECT_EQ(out, "Usuário \"ana\" cadastrado.\n");
    EXPECT_EQ(AppServerProcess::runToExit({"user", "add", "ana", "--db", db}, &out, "outra\n"), 1);
    EXPECT_EQ(out, "vlp-appserver: Usuário \"ana\" já cadastrado.\n");
    EXPECT_EQ(AppServerProcess::runToExit({"user", "passwd", "ana", "--db", db}, &out), 1);
    EXPECT_EQ(out, "vlp-appserver: A senha não pode ser vazia.\n");
    const std::string hash =
        sqliteValue(dir / "vlp.sqlite", "SELECT password_hash FROM users WHERE name = 'ana'");
    EXPECT_TRUE(verifyPassword(hash, "pw de ana")) << hash;

    // With a user in the store, every call must say who makes it.
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db})) << server.output();
    const std::string insert = groupInsert(groupCode(1), "Doces, \"finos\"", "1");
    const struct {
        std::string headers, outcome;
    } calls[] = {
        {"", "-32005: Este servidor exige usuário e senha."},
        {"Authorization: Basic YW5hOm91dHJh\r\n", "-32005: Usuário ou senha incorretos."},
        {"Authorization: Basic Ym9iOnB3IGRlIGFuYQ==\r\n", "-32005: Usuário ou senha incorretos."},
        {"Authorization: Bearer x\r\n", "-32005: Credenciais malformadas: use o esquema Basic."},
        {"Authorization: Basic YW5hOnB3IGRlIGFuYQ==\r\n", "ok"},  // ana:pw de ana
    };
    for (const auto& c : calls) {
        HttpTestClient client(server.port());
        EXPECT_EQ(callOutcome(client, insert, c.headers), c.outcome) << c.headers;
    }
    // The hashes and the history are for the server's user alone, journal and shared memory too.
    for (const char* file : {"vlp.sqlite", "vlp.sqlite-wal", "vlp.sqlite-shm"})
        EXPECT_EQ(std::filesystem::status(dir / file).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_EQ(server.output().find("pw de ana"), std::string::npos);
    EXPECT_NE(server.output().find("acesso recusado a 127.0.0.1 (usuário bob)"), std::string::npos)
        << server.output();

    ASSERT_EQ(AppServerProcess::runToExit({"history", "--db", db}, &out), 0) << out;
    auto records = parseCsv(out);
    ASSERT_TRUE(records) << out;
    ASSERT_EQ(records->size(), 2u) << out;
    EXPECT_EQ((*records)[0],
              (std::vector<std::string>{"quando", "usuario", "metodo", "operacao", "tipo", "grupo",
                                        "antes", "depois", "gravacao"}));
    const std::vector<std::string>& row = (*records)[1];
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0].size(), 24u) << row[0];
    EXPECT_EQ(
        std::vector<std::string>(row.begin() + 1, row.end()),
        (std::vector<std::string>{
            "ana", "SetGrupSegProd", "", "insert", groupCode(1), "",
            R"({"CDGRUSUGESPROD":"0000000001","NMGRUSUGESPROD":"Doces, \"finos\"","NRORDEM":"1"})",
            "1"}));
}

}  // namespace
}  // namespace appserver::testing
