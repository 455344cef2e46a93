// Database addresses, the schema's life, and the keys that make both databases compare alike.
#include <thread>

#include "StoreFixture.h"
#include "store/DatabaseUrl.h"
#include "store/TextKeys.h"

namespace storetest {
namespace {

TEST(TextKeys, NameKeyFoldsAsciiAndLatin1CapitalsAndTrims) {
    EXPECT_EQ(appserver::nameKey("  SUGESTÃO De VERÃO\t"), "sugestão de verão");
    EXPECT_EQ(appserver::nameKey("ÀÉÎÕÜÇÑÝÞ"), "àéîõüçñýþ");
    EXPECT_EQ(appserver::nameKey("×÷ß€Ÿ"), "×÷ß€Ÿ");  // no small form in Latin-1, or not Latin-1
    EXPECT_EQ(appserver::nameKey("Sugestao"), "sugestao");
    EXPECT_EQ(appserver::nameKey("   "), "");
    EXPECT_EQ(appserver::nameKey("\xC3"), "\xC3");  // a truncated sequence is kept, not overrun
}

TEST(TextKeys, TreeDigitsKeepsOnlyDigits) {
    EXPECT_EQ(appserver::treeDigits("1.01.001.0001"), "1010010001");
    EXPECT_EQ(appserver::treeDigits(" 1_01-001 0001 "), "1010010001");
    EXPECT_EQ(appserver::treeDigits("..."), "");
}

TEST(StoreFactory, BadAddressesAreClearErrors) {
    for (const char* url :
         {"", "sqlite:", "mysql://x", "postgresql://host:notaport/db", "postgresql://[::1"}) {
        auto made = appserver::makeStoreFactory(url);
        ASSERT_FALSE(made) << url;
        EXPECT_EQ(made.status().code(), static_cast<int>(wire::ErrorCode::InvalidParams)) << url;
        EXPECT_NE(made.status().message().find("Endereço de banco de dados inválido"),
                  std::string::npos);
    }
}

// libpq quotes a malformed address whole; the message must not carry its password.
TEST(StoreFactory, RefusalsNeverShowTheAddresssPassword) {
    for (const char* url :
         {"postgresql://ana:segredo@host:abc/db", "postgresql://ana:segredo@[::1/db",
          "postgresql://ana:segredo@host/db?nada=1", "postgresql://host/db?password=segredo&nada=1",
          "postgres://ana:segredo@host/db?password=segredo&x"}) {
        auto made = appserver::makeStoreFactory(url);
        ASSERT_FALSE(made) << url;
        EXPECT_EQ(made.status().message().find("segredo"), std::string::npos)
            << made.status().message();
    }
}

TEST(DatabaseUrl, HidesThePasswordsAUrlCarries) {
    struct Case {
        std::string_view url, shown;
    };
    const Case cases[] = {
        {"postgresql://ana:s3cr%40t@db:5432/vlp", "postgresql://ana:***@db:5432/vlp"},
        {"postgresql://ana@db/vlp", "postgresql://ana@db/vlp"},
        {"postgresql://db/vlp?user=ana&password=s3&sslmode=require",
         "postgresql://db/vlp?user=ana&password=***&sslmode=require"},
        {"postgresql://ana:x@db/vlp?password=y", "postgresql://ana:***@db/vlp?password=***"},
        {"postgresql://ana:@db/vlp", "postgresql://ana:@db/vlp"},
        {"postgresql://db/vlp?options=-csearch_path%3Dx",
         "postgresql://db/vlp?options=-csearch_path%3Dx"},
        {"sqlite:/var/lib/vlp:x@y.sqlite", "sqlite:/var/lib/vlp:x@y.sqlite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appserver::hidePasswords(std::string(c.url), c.url), c.shown) << c.url;
}

TEST(StoreFactory, UnreachableDatabasesAreUnavailable) {
    auto sqlite = appserver::makeStoreFactory("sqlite:/nonexistent-dir/x/y.db");
    ASSERT_TRUE(sqlite);
    auto opened = (*sqlite)->open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.status().code(), static_cast<int>(wire::ErrorCode::Unavailable));

    auto pg = appserver::makeStoreFactory("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2");
    ASSERT_TRUE(pg);
    auto pgOpened = (*pg)->open();
    ASSERT_FALSE(pgOpened);
    EXPECT_EQ(pgOpened.status().code(), static_cast<int>(wire::ErrorCode::Unavailable));
}

TEST(StoreFactory, MemoryStoresArePrivate) {
    auto made = appserver::makeStoreFactory("sqlite::memory:");
    ASSERT_TRUE(made);
    auto a = (*made)->open();
    auto b = (*made)->open();
    ASSERT_TRUE(a && b);
    wire::ChangeLog log = groupLog();
    inserted(log, {"0000000001", "Café", "1"});
    ASSERT_EQ(describe((*a)->applyGroups(log, kByTest)), "ok");
    wire::Packet inA, inB;
    ASSERT_EQ(describe((*a)->groups(inA)), "ok");
    ASSERT_EQ(describe((*b)->groups(inB)), "ok");
    EXPECT_EQ(inA.rows.size(), 1u);
    EXPECT_EQ(inB.rows.size(), 0u);
}

class StorePing : public StoreTest {};

TEST_P(StorePing, FollowsTheDatabaseAndRecoversWithIt) {
    EXPECT_EQ(describe(store->ping()), "ok");
    if (GetParam() == Backend::Postgres) {
        // The ping's own text identifies the store's session among the database's.
        EXPECT_EQ(rawSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                         "WHERE pid <> pg_backend_pid() AND datname = current_database() "
                         "AND query = 'SELECT 1 FROM GRUSUGESPROD LIMIT 1'"),
                  "");
        EXPECT_EQ(describe(store->ping()),
                  "-32004: A conexão com o banco de dados foi perdida. Tente novamente.");
        EXPECT_EQ(describe(store->ping()), "ok");  // reconnected
    }
    ASSERT_EQ(rawSql("DROP TABLE PRODRELAC; DROP TABLE PRODPRINC; DROP TABLE GRUSUGESPROD"), "");
    EXPECT_NE(describe(store->ping()), "ok");
}

STORE_BACKENDS(StorePing);

class StoreSchema : public StoreTest {};

TEST_P(StoreSchema, ReopeningKeepsTheDataAndANewerSchemaIsRefused) {
    addGroup("0000000001", "Café", "1");
    store.reset();
    auto again = appserver::makeStoreFactory(url);
    ASSERT_TRUE(again);
    auto reopened = (*again)->open();
    ASSERT_TRUE(reopened);
    wire::Packet groups;
    ASSERT_EQ(describe((*reopened)->groups(groups)), "ok");
    EXPECT_EQ(dump(groups), "0000000001|Café|1\n");

    ASSERT_EQ(rawSql("UPDATE VLPVERSAO SET NRVERSAO = 99"), "");
    auto newer = appserver::makeStoreFactory(url);
    auto refused = (*newer)->open();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().code(), static_cast<int>(wire::ErrorCode::Unavailable));
    EXPECT_NE(refused.status().message().find("versão 99"), std::string::npos);
}

TEST_P(StoreSchema, AVersionOneDatabaseGainsUsersAndHistoryAndKeepsItsData) {
    addGroup("0000000001", "Café", "1");
    store.reset();
    ASSERT_EQ(rawSql("DROP TABLE users; DROP TABLE history; DROP TABLE saves; "
                     "DROP INDEX IX_PRODRELAC_USO; "
                     "CREATE INDEX IX_PRODRELAC_RELAC ON PRODRELAC (CDPRODUTORELAC); "
                     "UPDATE VLPVERSAO SET NRVERSAO = 1"),
              "");
    auto again = appserver::makeStoreFactory(url);
    ASSERT_TRUE(again);
    auto reopened = (*again)->open();
    ASSERT_TRUE(reopened) << reopened.status().message();
    appserver::Store& s = **reopened;
    EXPECT_EQ(describe(s.addUser("ana", "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA")), "ok");
    wire::ChangeLog log = groupLog();
    modified(log, {"0000000001", "Café", "1"}, {"0000000001", "Cafés", "1"});
    ASSERT_EQ(describe(s.applyGroups(log, {"ana", "SetGrupSegProd", ""})), "ok");
    wire::Packet groups, history;
    ASSERT_EQ(describe(s.groups(groups)), "ok");
    EXPECT_EQ(dump(groups), "0000000001|Cafés|1\n");
    ASSERT_EQ(describe(s.history({}, history)), "ok");
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0][1], "ana");
    // The upgrade was recorded: opening once more runs no migration again.
    auto third = appserver::makeStoreFactory(url);
    auto reopenedAgain = (*third)->open();
    EXPECT_TRUE(reopenedAgain) << reopenedAgain.status().message();
}

TEST_P(StoreSchema, ServersStartingTogetherCreateTheSchemaOnce) {
    store.reset();
    ASSERT_EQ(rawSql("DROP TABLE PRODRELAC; DROP TABLE PRODPRINC; DROP TABLE GRUSUGESPROD; "
                     "DROP TABLE PRODUTO; DROP TABLE users; DROP TABLE history; "
                     "DROP TABLE saves; DROP TABLE VLPVERSAO"),
              "");
    std::vector<std::thread> servers;
    std::vector<std::string> outcomes(4);
    for (int i = 0; i < 4; ++i) {
        servers.emplace_back([&, i] {
            // A factory each, as separate processes would have.
            auto f = appserver::makeStoreFactory(url);
            auto s = (*f)->open();
            outcomes[i] = s ? "ok" : s.status().message();
        });
    }
    for (auto& t : servers) t.join();
    for (const auto& o : outcomes) EXPECT_EQ(o, "ok");
    EXPECT_EQ(rawSql("SELECT * FROM PRODUTO"), "");
}

STORE_BACKENDS(StoreSchema);

}  // namespace
}  // namespace storetest
