// The user and history subcommands over a real SQLite database, with passwords scripted as a
// person at a terminal or a pipe would give them: exit codes, messages, what the store keeps,
// and that no password ever shows in what the commands write.
#include "admin/AdminCommand.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <sstream>

#include "auth/PasswordHash.h"
#include "store/Store.h"

namespace appserver {
namespace {

class ScriptedPasswords : public PasswordSource {
  public:
    bool interactive() const override { return typist; }
    wire::Result<std::string> read(std::string_view) override {
        ++asked;
        if (lines.empty()) return wire::Status{wire::ErrorCode::Internal, "nada digitado"};
        std::string line = lines.front();
        lines.pop_front();
        return line;
    }

    bool typist = false;
    std::deque<std::string> lines;
    int asked = 0;
};

struct Outcome {
    int exit = -1;
    std::string out, err;
};

class AdminCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vlp-admin-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = "sqlite:" + (dir / "vlp.sqlite").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs a command line given as words separated by blanks; "{db}" stands for "--db URL".
    Outcome run(const std::string& line, ScriptedPasswords& passwords) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) {
            if (w == "{db}") {
                words.push_back("--db");
                words.push_back(db);
            } else {
                words.push_back(w);
            }
        }
        std::vector<std::string_view> args(words.begin(), words.end());
        std::ostringstream out, err;
        AdminContext context{out, err, passwords};
        Outcome o;
        o.exit = runAdminCommand(args, context);
        o.out = out.str();
        o.err = err.str();
        return o;
    }
    Outcome run(const std::string& line) {
        ScriptedPasswords none;
        return run(line, none);
    }
    std::unique_ptr<Store> openStore() {
        auto factory = makeStoreFactory(db);
        auto store = (*factory)->open();
        EXPECT_TRUE(store) << store.status().message();
        return store ? std::move(*store) : nullptr;
    }

    std::filesystem::path dir;
    std::string db;
};

TEST_F(AdminCommands, UsersAreAddedChangedAndDisabledWithClearRefusals) {
    struct Step {
        std::string command;
        bool typist;
        std::vector<std::string> typed;
        int exit;
        std::string shown;  // on out (success) or err (anything else)
        int asked;          // passwords read
    };
    const std::string tooLong(1025, 'x');
    const Step steps[] = {
        {"user add ana {db}", false, {"pw-ana-1"}, 0, "Usuário \"ana\" cadastrado.\n", 1},
        {"user add ana {db}",
         false,
         {"pw-outra"},
         1,
         "vlp-appserver: Usuário \"ana\" já cadastrado.\n",
         0},
        {"user add bia {db}",
         true,
         {"pw-um", "pw-dois"},
         1,
         "vlp-appserver: As senhas digitadas não conferem; nada foi alterado.\n",
         2},
        {"user add bia {db}", false, {""}, 1, "vlp-appserver: A senha não pode ser vazia.\n", 1},
        {"user add bia {db}", false, {}, 1, "vlp-appserver: nada digitado\n", 1},
        {"user add bia {db}",
         false,
         {tooLong},
         1,
         "vlp-appserver: A senha deve ter no máximo 1024 bytes.\n",
         1},
        {"user add bia {db}", true, {"pw-bia", "pw-bia"}, 0, "Usuário \"bia\" cadastrado.\n", 2},
        {"user passwd ana {db}", false, {"pw-ana-2"}, 0, "Senha do usuário \"ana\" alterada.\n", 1},
        {"user passwd caio {db}",
         false,
         {"pw-caio"},
         1,
         "vlp-appserver: Usuário \"caio\" não cadastrado.\n",
         0},
        {"user disable bia {db}", false, {}, 0, "Usuário \"bia\" desativado.\n", 0},
        {"user disable caio {db}",
         false,
         {},
         1,
         "vlp-appserver: Usuário \"caio\" não cadastrado.\n",
         0},
        {"user enable bia {db}", false, {}, 0, "Usuário \"bia\" reativado.\n", 0},
        {"user disable bia {db}", false, {}, 0, "Usuário \"bia\" desativado.\n", 0},
    };
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        ScriptedPasswords passwords;
        passwords.typist = step.typist;
        passwords.lines.assign(step.typed.begin(), step.typed.end());
        Outcome o = run(step.command, passwords);
        EXPECT_EQ(o.exit, step.exit) << "step " << n << " " << step.command;
        EXPECT_EQ(step.exit == 0 ? o.out : o.err, step.shown) << "step " << n;
        EXPECT_EQ(step.exit == 0 ? o.err : o.out, "") << "step " << n;
        EXPECT_EQ(passwords.asked, step.asked) << "step " << n;
        for (const std::string& typed : step.typed) {
            if (typed.empty()) continue;
            EXPECT_EQ((o.out + o.err).find(typed), std::string::npos) << "step " << n;
        }
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    auto ana = store->findUser("ana");
    auto bia = store->findUser("bia");
    ASSERT_TRUE(ana && *ana && bia && *bia);
    EXPECT_TRUE((*ana)->enabled);
    EXPECT_TRUE(verifyPassword((*ana)->passwordHash, "pw-ana-2"));
    EXPECT_FALSE(verifyPassword((*ana)->passwordHash, "pw-ana-1"));
    EXPECT_FALSE((*bia)->enabled);
    EXPECT_TRUE(verifyPassword((*bia)->passwordHash, "pw-bia"));
}

TEST_F(AdminCommands, ABadCommandLineExitsWithTwoBeforeAnythingIsAsked) {
    struct Case {
        std::string command, message;
    };
    const Case cases[] = {
        {"user", "informe a ação (add, passwd, disable ou enable) e o nome"},
        {"user add {db}", "informe a ação (add, passwd, disable ou enable) e o nome"},
        {"user add ana bia {db}", "informe a ação (add, passwd, disable ou enable) e o nome"},
        {"user remove ana {db}", "ação desconhecida; use add, passwd, disable ou enable"},
        {"user add ana", "falta --db URL"},
        {"user add ana --db", "falta o valor de --db"},
        {"user add ana {db} {db}", "--db informada mais de uma vez"},
        {"user add ana {db} --password segredo", "opção desconhecida: --password"},
        {"user add zé {db}",
         "Nome de usuário inválido: use de 1 a 40 letras sem acento, dígitos, \".\", \"_\" ou "
         "\"-\"."},
        {"user add local {db}",
         "O nome \"local\" é reservado: o histórico o usa para as alterações feitas sem "
         "autenticação."},
        {"history", "falta --db URL"},
        {"history {db} ontem", "argumento inesperado"},
        {"history {db} --since", "falta o valor de --since"},
        {"history {db} --since 2026-02-30",
         "Data e hora inválidas em --since: use AAAA-MM-DD ou AAAA-MM-DDTHH:MM[:SS] (UTC), por "
         "exemplo 2026-05-04 ou 2026-05-04T10:15."},
        {"history {db} --desde 2026-01-01", "opção desconhecida: --desde"},
    };
    for (const Case& c : cases) {
        ScriptedPasswords passwords;
        passwords.lines = {"pw-nunca"};
        Outcome o = run(c.command, passwords);
        const std::string command = c.command.substr(0, c.command.find(' '));
        EXPECT_EQ(o.exit, 2) << c.command;
        EXPECT_EQ(o.err, "vlp-appserver: " + command + ": " + c.message + "\nUse vlp-appserver " +
                             command + " --help para ver o uso.\n")
            << c.command;
        EXPECT_EQ(passwords.asked, 0) << c.command;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "vlp.sqlite"));
}

TEST_F(AdminCommands, HelpAndUnreachableDatabases) {
    Outcome help = run("user --help");
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.starts_with("uso: vlp-appserver user add|passwd|disable|enable NOME"))
        << help.out;
    help = run("history -h");
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.starts_with("uso: vlp-appserver history --db URL")) << help.out;

    for (std::string command : {"user add ana --db mysql://x", "history --db sqlite:/no/such/dir/x",
                                "user disable ana --db postgresql://u:segredo@127.0.0.1:1/x",
                                "history --db postgresql://u:segredo@[::1/x"}) {
        Outcome o = run(command);
        EXPECT_EQ(o.exit, 1) << command;
        EXPECT_TRUE(o.err.starts_with("vlp-appserver: banco ")) << o.err;
        EXPECT_EQ(o.err.find("segredo"), std::string::npos) << o.err;
    }
}

// Writes the history through the store, then gives its rows known times (2026-01-0N for row N).
void writeHistory(Store& store, const std::filesystem::path& file) {
    wire::ChangeLog groups;
    groups.fields = {{"CDGRUSUGESPROD", 10}, {"NMGRUSUGESPROD", 40}, {"NRORDEM", 4}};
    groups.changes = {{wire::ChangeKind::Insert, {}, {"0000000001", "Doces, \"finos\"", "1"}},
                      {wire::ChangeKind::Insert, {}, {"0000000002", "Chá", "2"}}};
    ASSERT_TRUE(store.applyGroups(groups, {"ana", "SetGrupSegProd", ""}));
    groups.changes = {{wire::ChangeKind::Delete, {"0000000002", "Chá", "2"}, {}}};
    ASSERT_TRUE(store.applyGroups(groups, {"local", "SetGrupSegProd", ""}));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "UPDATE history SET at_utc = '2026-01-0' || id || 'T00:00:00.000Z'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
}

TEST_F(AdminCommands, HistoryIsCsvOldestFirstAndFiltered) {
    auto store = openStore();
    ASSERT_TRUE(store);
    writeHistory(*store, dir / "vlp.sqlite");
    const std::string header =
        "quando,usuario,metodo,operacao,tipo,grupo,antes,depois,gravacao\r\n";
    const std::string first =
        "2026-01-01T00:00:00.000Z,ana,SetGrupSegProd,,insert,0000000001,,"
        "\"{\"\"CDGRUSUGESPROD\"\":\"\"0000000001\"\",\"\"NMGRUSUGESPROD\"\":\"\"Doces, "
        "\\\"\"finos\\\"\"\"\",\"\"NRORDEM\"\":\"\"1\"\"}\",1\r\n";
    const std::string tea =
        "\"{\"\"CDGRUSUGESPROD\"\":\"\"0000000002\"\",\"\"NMGRUSUGESPROD\"\":\"\"Chá\"\","
        "\"\"NRORDEM\"\":\"\"2\"\"}\"";
    const std::string second =
        "2026-01-02T00:00:00.000Z,ana,SetGrupSegProd,,insert,0000000002,," + tea + ",1\r\n";
    const std::string third =
        "2026-01-03T00:00:00.000Z,local,SetGrupSegProd,,delete,0000000002," + tea + ",,2\r\n";
    struct Case {
        std::string filters, rows;
    };
    const Case cases[] = {
        {"", first + second + third},
        {"--user ana", first + second},
        {"--user=local", third},
        {"--group 0000000002", second + third},
        {"--since 2026-01-02", second + third},
        {"--since 2026-01-02T00:00:01", third},
        {"--since 2026-01-03T00:00:00.000Z --user local --group 0000000002", third},
        {"--user nobody", ""},
    };
    for (const Case& c : cases) {
        Outcome o = run("history {db} " + c.filters);
        EXPECT_EQ(o.exit, 0) << c.filters << ": " << o.err;
        EXPECT_EQ(o.out, header + c.rows) << c.filters;
        EXPECT_EQ(o.err, "") << c.filters;
    }
}

}  // namespace
}  // namespace appserver
