// The vlp-appserver program over real databases: its command line, signals, racing clients,
// a kill -9 in the middle of saves (data and history alike), two servers sharing one PostgreSQL
// database, product saves as the screen sends them, and the user and history subcommands.
#include "AppServerProcess.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <optional>
#include <thread>

#include "HttpTestClient.h"
#include "auth/PasswordHash.h"
#include "wire/ChangeLog.h"
#include "wire/Packet.h"
#include "wire/Rpc.h"

namespace appserver {
namespace {

using testing::AppServerProcess;
using testing::HttpTestClient;

std::string groupInsert(const std::string& code, const std::string& name,
                        const std::string& order) {
    wire::ChangeLog log;
    log.fields = {{"CDGRUSUGESPROD", 10}, {"NMGRUSUGESPROD", 40}, {"NRORDEM", 4}};
    log.changes.push_back({wire::ChangeKind::Insert, {}, {code, name, order}});
    return wire::writeRequest(1, "SetGrupSegProd",
                              std::vector{wire::Argument::packet(log.toJson())});
}

std::string groupCode(int n) {
    std::string digits = std::to_string(n);
    return std::string(10 - digits.size(), '0') + digits;
}

// The answer's outcome: "ok", "code: message", or "sem resposta" when the connection failed.
// "ok", "CODE: message" or why there was no answer; headers go with the request as they are.
std::string callOutcome(HttpTestClient& client, const std::string& body,
                        std::string_view headers = {}) {
    auto r = client.post(body, headers);
    if (!r) return "sem resposta";
    auto a = wire::readAnswer(r->body(), 1);
    if (!a) return "resposta inválida";
    return a->ok ? "ok" : std::to_string(a->errorCode) + ": " + a->errorMessage;
}

bool groupExists(HttpTestClient& client, const std::string& code) {
    auto r = client.post(
        wire::writeRequest(1, "GetVerifGrupo", std::vector{wire::Argument::text(code)}));
    auto a = r ? wire::readAnswer(r->body(), 1) : wire::Result<wire::Answer>(wire::Status());
    return a && a->ok && a->payload.find(code) != std::string::npos;
}

// The first column of the first row a query gives, as text; "" when there is none.
std::string sqliteValue(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    std::string value;
    if (sqlite3_open(file.c_str(), &raw) == SQLITE_OK) {
        sqlite3_exec(
            raw, sql.c_str(),
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                if (text.empty()) text = values[0] ? values[0] : "null";
                return 0;
            },
            &value, nullptr);
    }
    sqlite3_close(raw);
    return value;
}

// Records of RFC 4180 CSV with CRLF line ends; nullopt when the text is not that (a bare CR or
// LF between records, a quote inside an unquoted field, an unclosed quote, no final CRLF).
std::optional<std::vector<std::vector<std::string>>> parseCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return std::nullopt;
                if (text[i] == '"' && (i + 1 >= text.size() || text[i + 1] != '"')) break;
                if (text[i] == '"') ++i;
                field += text[i];
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n'; ++i) {
                if (text[i] == '"') return std::nullopt;
                field += text[i];
            }
        }
        records.back().push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            i += 2;
            if (i < text.size()) records.emplace_back();
        } else {
            return std::nullopt;
        }
    }
    if (text.empty() || !text.ends_with("\r\n")) return std::nullopt;
    return records;
}

class AppServerProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vlp-rpc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = "sqlite:" + (dir / "vlp.sqlite").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string db;
};

TEST_F(AppServerProcessTest, BadCommandLineExitsWithTwoAndHelpListsOptions) {
    std::string out;
    EXPECT_EQ(AppServerProcess::runToExit({"--listen", "nada"}, &out), 2);
    EXPECT_NE(out.find("--listen"), std::string::npos) << out;
    EXPECT_EQ(AppServerProcess::runToExit({"--help"}, &out), 0);
    EXPECT_NE(out.find("--idle-timeout"), std::string::npos) << out;
    EXPECT_EQ(AppServerProcess::runToExit({"--db", "sqlite:" + (dir / "no/such/dir/x.db").string()},
                                          &out),
              1);
}

TEST_F(AppServerProcessTest, SigtermStopsCleanlyAfterLoggingEachCall) {
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db, "--seed-demo"})) << server.output();
    HttpTestClient client(server.port());
    EXPECT_EQ(
        callOutcome(client, R"({"jsonrpc":"2.0","id":1,"method":"GetGrupSegProd","params":[]})"),
        "ok");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_NE(server.output().find(" GetGrupSegProd "), std::string::npos) << server.output();
}

// The real store answers the check: a database whose tables are gone is reported, not hidden.
TEST_F(AppServerProcessTest, HealthReportsTheSqliteStore) {
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db, "--workers", "1"})) << server.output();
    HttpTestClient client(server.port());
    auto r = client.request("GET", "/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result_int(), 200);
    EXPECT_NE(r->body().find(R"("status":"ok","store":"ok","version":")"), std::string::npos)
        << r->body();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "vlp.sqlite").c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw,
                           "PRAGMA foreign_keys=OFF; DROP TABLE PRODRELAC; DROP TABLE PRODPRINC;"
                           "DROP TABLE GRUSUGESPROD;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    r = client.request("GET", "/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result_int(), 503);
    EXPECT_NE(r->body().find(R"("status":"indisponivel")"), std::string::npos) << r->body();
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_EQ(server.output().find("health"), std::string::npos) << server.output();
}

TEST_F(AppServerProcessTest, TwoClientsRacingForOneGroupCodeExactlyOneWins) {
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db, "--workers", "2"})) << server.output();
    constexpr int kRounds = 20;
    std::atomic<int> wins[kRounds] = {};
    std::barrier sync(2);
    auto racer = [&](int who) {
        HttpTestClient client(server.port());
        for (int i = 0; i < kRounds; ++i) {
            sync.arrive_and_wait();
            auto body = groupInsert(groupCode(100 + i),
                                    "Grupo " + std::to_string(i) + "-" + std::to_string(who),
                                    std::to_string(i * 2 + who));
            if (callOutcome(client, body) == "ok") ++wins[i];
        }
    };
    std::thread a(racer, 0), b(racer, 1);
    a.join();
    b.join();
    for (int i = 0; i < kRounds; ++i) EXPECT_EQ(wins[i], 1) << "round " << i;
}

TEST_F(AppServerProcessTest, KillDuringSavesLosesNoAcknowledgedSave) {
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db})) << server.output();
    std::vector<std::string> acknowledged;
    std::atomic<bool> killed = false;
    std::thread saver([&] {
        HttpTestClient client(server.port());
        for (int i = 1; i < 100'000 && !killed; ++i) {
            auto code = groupCode(i);
            if (callOutcome(client, groupInsert(code, "Grupo " + std::to_string(i),
                                                std::to_string(i % 10000))) == "ok")
                acknowledged.push_back(code);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    killed = true;
    saver.join();
    ASSERT_FALSE(acknowledged.empty());

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "vlp.sqlite").c_str(), &raw), SQLITE_OK);
    std::string integrity;
    sqlite3_exec(
        raw, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "null";
            return 0;
        },
        &integrity, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(integrity, "ok");

    // The history was committed with its change: every group has its one insert row, and no row
    // stands for a group that was never saved.
    const auto file = dir / "vlp.sqlite";
    EXPECT_EQ(
        sqliteValue(file,
                    "SELECT count(*) FROM GRUSUGESPROD g WHERE (SELECT count(*) FROM history h "
                    "WHERE h.group_code = g.CDGRUSUGESPROD AND h.kind = 'insert' AND "
                    "h.user_name = 'local' AND h.method = 'SetGrupSegProd') <> 1"),
        "0");
    EXPECT_EQ(sqliteValue(file,
                          "SELECT count(*) FROM history h WHERE NOT EXISTS (SELECT 1 FROM "
                          "GRUSUGESPROD g WHERE g.CDGRUSUGESPROD = h.group_code)"),
              "0");
    EXPECT_EQ(sqliteValue(file, "SELECT count(*) FROM history"),
              sqliteValue(file, "SELECT count(*) FROM GRUSUGESPROD"));

    AppServerProcess again;
    ASSERT_TRUE(again.start({"--db", db})) << again.output();
    HttpTestClient client(again.port());
    for (const auto& code : acknowledged) ASSERT_TRUE(groupExists(client, code)) << code;
}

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
    EXPECT_EQ((*records)[0], (std::vector<std::string>{"quando", "usuario", "metodo", "operacao",
                                                       "tipo", "grupo", "antes", "depois"}));
    const std::vector<std::string>& row = (*records)[1];
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0].size(), 24u) << row[0];
    EXPECT_EQ(
        std::vector<std::string>(row.begin() + 1, row.end()),
        (std::vector<std::string>{
            "ana", "SetGrupSegProd", "", "insert", groupCode(1), "",
            R"({"CDGRUSUGESPROD":"0000000001","NMGRUSUGESPROD":"Doces, \"finos\"","NRORDEM":"1"})"}));
}

// A private schema in the database named by VLP_TEST_PG, so parallel tests do not meet.
class PostgresSchema {
  public:
    explicit PostgresSchema(const std::string& base) : m_base(base) {
        m_name = "vlp_rpc" + std::to_string(::getpid());
        m_ok = exec("DROP SCHEMA IF EXISTS " + m_name + " CASCADE; CREATE SCHEMA " + m_name);
    }
    ~PostgresSchema() { exec("DROP SCHEMA IF EXISTS " + m_name + " CASCADE"); }
    bool ok() const { return m_ok; }
    std::string url() const {
        return m_base + (m_base.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + m_name;
    }

  private:
    bool exec(const std::string& sql) {
        PGconn* c = PQconnectdb(m_base.c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(c, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        PQfinish(c);
        return ok;
    }
    std::string m_base, m_name;
    bool m_ok = false;
};

TEST_F(AppServerProcessTest, TwoServersOnOnePostgresDatabaseBehaveAsOne) {
    const char* base = std::getenv("VLP_TEST_PG");
    if (!base || !*base) GTEST_SKIP() << "VLP_TEST_PG is not set";
    PostgresSchema schema(base);
    ASSERT_TRUE(schema.ok());
    AppServerProcess one, two;
    ASSERT_TRUE(one.start({"--db", schema.url(), "--workers", "1"})) << one.output();
    ASSERT_TRUE(two.start({"--db", schema.url(), "--workers", "1"})) << two.output();
    HttpTestClient a(one.port()), b(two.port());
    EXPECT_EQ(callOutcome(a, groupInsert(groupCode(7), "Bebidas", "1")), "ok");
    EXPECT_TRUE(groupExists(b, groupCode(7)));
    EXPECT_NE(callOutcome(b, groupInsert(groupCode(7), "Outro nome", "2")), "ok");
    EXPECT_EQ(one.stop(SIGTERM), 0);
    EXPECT_EQ(two.stop(SIGTERM), 0);
}

// A call's outcome as one line: "ok", then " out:" per in/out value and " rows:N" for a read;
// or "code: message".
std::string shown(HttpTestClient& client, std::string_view method,
                  std::vector<wire::Argument> args) {
    auto r = client.post(wire::writeRequest(1, method, args));
    if (!r) return "sem resposta";
    auto a = wire::readAnswer(r->body(), 1);
    if (!a) return "resposta inválida";
    if (!a->ok) return std::to_string(a->errorCode) + ": " + a->errorMessage;
    std::string line = "ok";
    for (const auto& v : a->out) line += " out:" + v;
    if (!a->payload.empty()) {
        auto packet = wire::Packet::fromJson(a->payload);
        line += packet ? " rows:" + std::to_string(packet->rows.size()) : " pacote inválido";
    }
    return line;
}

wire::ChangeLog oneChange(std::vector<wire::FieldDef> fields, wire::ChangeKind kind,
                          std::vector<wire::Value> oldValues, std::vector<wire::Value> newValues) {
    wire::ChangeLog log;
    log.fields = std::move(fields);
    log.changes.push_back({kind, std::move(oldValues), std::move(newValues)});
    return log;
}

// The screen saves a post with its pending operation code in/out and a delete with the literal
// "D" as plain text; both reach the database. Each step relies on the one before: the deletion
// carries the flags the modification wrote, so it would conflict had that not been stored. A
// group code that is not ten digits takes its whole log down with it.
void savesReachTheDatabaseOrAreRefusedWhole(const std::string& db) {
    AppServerProcess server;
    ASSERT_TRUE(server.start({"--db", db, "--seed-demo"})) << server.output();
    HttpTestClient client(server.port());
    auto r = client.post(wire::writeRequest(1, "GetPesqProdPrinc", {}));
    ASSERT_TRUE(r);
    auto answer = wire::readAnswer(r->body(), 1);
    ASSERT_TRUE(answer && answer->ok);
    auto products = wire::Packet::fromJson(answer->payload);
    ASSERT_TRUE(products && products->rows.size() >= 2);
    const std::vector<wire::Value>& a = products->rows[0];  // CDPRODUTO CDARVPROD NMPRODUTO
    const std::vector<wire::Value>& b = products->rows[1];

    const std::string group = "0000000099";
    const std::vector<wire::FieldDef> groupFields = {
        {"CDGRUSUGESPROD", 10}, {"NMGRUSUGESPROD", 40}, {"NRORDEM", 4}};
    const std::vector<wire::FieldDef> mainFields = {
        {"CDARVPROD", 20},      {"CDPRODUTO", 10},       {"NMPRODUTO", 50},
        {"CDGRUSUGESPROD", 10}, {"IDQUANTPRODPRINC", 1}, {"IDTOTALPRODPRINC", 1}};
    const std::vector<wire::FieldDef> relatedFields = {
        {"CDGRUSUGESPROD", 10}, {"CDPRODUTO", 10},  {"CDPRODUTORELAC", 10}, {"CDARVPRODRELAC", 20},
        {"NMPRODUTORELAC", 50}, {"IDQUANTPROD", 1}, {"IDTOTALPROD", 1}};
    const std::vector<wire::Value> mainRow = {a[1], a[0], a[2], group, "N", "S"};
    auto relatedRow = [&](const char* quantity) -> std::vector<wire::Value> {
        return {group, a[0], b[0], b[1], b[2], quantity, "S"};
    };
    using K = wire::ChangeKind;
    auto log = [](wire::ChangeLog l) { return wire::Argument::packet(l.toJson()); };
    auto T = wire::Argument::text;
    auto IO = wire::Argument::inOut;

    wire::ChangeLog badCode =
        oneChange(groupFields, K::Insert, {}, {"0000000098", "Antes do código inválido", "98"});
    badCode.changes.push_back({K::Insert, {}, {"112a      ", "Código inválido", "97"}});
    const std::vector<wire::Value> groupRow = {group, "Teste de gravação", "99"};

    struct Step {
        std::string_view method;
        std::vector<wire::Argument> args;
        std::string expected;
    };
    const Step steps[] = {
        {"SetGrupSegProd",
         {log(badCode)},
         "-32000: Código do grupo \"112a      \" inválido: deve ter 10 dígitos."},
        {"GetVerifGrupo", {T("0000000098")}, "ok rows:0"},
        {"SetGrupSegProd", {log(oneChange(groupFields, K::Insert, {}, groupRow))}, "ok"},
        {"SetGrupSegProd",
         {log(oneChange(groupFields, K::Modify, groupRow, {"99", groupRow[1], groupRow[2]}))},
         "-32000: Código do grupo \"99\" inválido: deve ter 10 dígitos."},
        {"SetArvProd", {IO("I"), log(oneChange(mainFields, K::Insert, {}, mainRow))}, "ok out:I"},
        {"SetProdRelac",
         {IO("I"), log(oneChange(relatedFields, K::Insert, {}, relatedRow("N")))},
         "ok out:I"},
        {"SetProdRelac",
         {IO("E"), log(oneChange(relatedFields, K::Modify, relatedRow("N"), relatedRow("S")))},
         "ok out:E"},
        {"GetProdRelac", {T(group), T(*a[0])}, "ok rows:1"},
        {"SetProdRelac",
         {T("D"), log(oneChange(relatedFields, K::Delete, relatedRow("S"), {}))},
         "ok"},
        {"GetProdRelac", {T(group), T(*a[0])}, "ok rows:0"},
        {"SetProdRelac",
         {IO("I"), log(oneChange(relatedFields, K::Insert, {}, relatedRow("N")))},
         "ok out:I"},
        // Takes the related product along.
        {"SetArvProd", {T("D"), log(oneChange(mainFields, K::Delete, mainRow, {}))}, "ok"},
        {"GetProdRelac", {T(group), T(*a[0])}, "ok rows:0"},
        {"GetArvProd", {T(group)}, "ok rows:0"},
        {"SetArvProd",
         {T("X"), log(oneChange(mainFields, K::Insert, {}, mainRow))},
         "-32602: Código de operação inválido: use \"I\" (inclusão), \"E\" (edição) ou \"D\" "
         "(exclusão)."},
        {"GetArvProd", {T(group)}, "ok rows:0"},
    };
    int n = 0;
    for (const Step& step : steps)
        EXPECT_EQ(shown(client, step.method, step.args), step.expected)
            << "step " << ++n << " " << step.method;
    EXPECT_EQ(server.stop(SIGTERM), 0);

    // The history names each save's method and the operation code it carried, and each related
    // product a main product's deletion took along ("relac"); the demo catalogue and the refused
    // saves left none.
    std::string out;
    ASSERT_EQ(AppServerProcess::runToExit({"history", "--db", db}, &out), 0) << out;
    auto records = parseCsv(out);
    ASSERT_TRUE(records) << out;
    std::string saves;
    for (std::size_t i = 1; i < records->size(); ++i) {
        const auto& row = (*records)[i];
        const bool related = (row[6] + row[7]).find("CDPRODUTORELAC") != std::string::npos;
        saves += row[2] + ":" + row[3] + ":" + row[4] + (related ? ":relac " : " ");
    }
    EXPECT_EQ(saves,
              "SetGrupSegProd::insert SetArvProd:I:insert SetProdRelac:I:insert:relac "
              "SetProdRelac:E:modify:relac SetProdRelac:D:delete:relac "
              "SetProdRelac:I:insert:relac SetArvProd:D:delete:relac SetArvProd:D:delete ");
}

TEST_F(AppServerProcessTest, SavesReachTheDatabaseOrAreRefusedWholeOnSqlite) {
    savesReachTheDatabaseOrAreRefusedWhole(db);
}

TEST_F(AppServerProcessTest, SavesReachTheDatabaseOrAreRefusedWholeOnPostgres) {
    const char* base = std::getenv("VLP_TEST_PG");
    if (!base || !*base) GTEST_SKIP() << "VLP_TEST_PG is not set";
    PostgresSchema schema(base);
    ASSERT_TRUE(schema.ok());
    savesReachTheDatabaseOrAreRefusedWhole(schema.url());
}

}  // namespace
}  // namespace appserver
