// The bounded LRU of translations.

#include "db/sqlite/dialect/OracleDialect.h"

#include <gtest/gtest.h>

using db::sqlite::Translation;
using db::sqlite::TranslationCache;

namespace {

// A translation holding one SQL text, with the other fields left at their defaults. Tests use a
// different text per entry, so a lookup shows which insert it came from.
Translation statement(const std::string& text)
{
    Translation t;
    t.statements.push_back(text);
    return t;
}

TEST(TranslationCacheTest, FindsWhatWasInserted)
{
    TranslationCache cache(4);
    EXPECT_EQ(cache.find("select 1 from dual"), nullptr);
    const Translation& stored = cache.insert("select 1 from dual", statement("select 1"));
    EXPECT_EQ(stored.statements.at(0), "select 1");
    const Translation* found = cache.find("select 1 from dual");
    ASSERT_NE(found, nullptr);
    // Comparing addresses shows that find() hands out the very entry insert() returned, not a
    // copy.
    EXPECT_EQ(found, &stored);
    EXPECT_EQ(cache.find("select 1 from dual "), nullptr) << "keys are the exact text";
}

TEST(TranslationCacheTest, EvictsTheLeastRecentlyUsedBeyondCapacity)
{
    TranslationCache cache(2);
    cache.insert("a", statement("A"));
    cache.insert("b", statement("B"));
    ASSERT_NE(cache.find("a"), nullptr); // a is now more recent than b
    // The third text exceeds the capacity of 2, so one entry must go. By insertion order that
    // would be a; by last use it is b, because the find() above counted as a use.
    cache.insert("c", statement("C"));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_NE(cache.find("c"), nullptr);
}

TEST(TranslationCacheTest, InsertingAnExistingTextReplacesIt)
{
    TranslationCache cache(2);
    cache.insert("a", statement("A1"));
    // A replacement takes over the existing slot: one entry remains, and it holds the newer text.
    cache.insert("a", statement("A2"));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("a")->statements.at(0), "A2");
}

TEST(TranslationCacheTest, NeverStoresSetRole)
{
    TranslationCache cache(4);
    Translation role;
    role.kind = Translation::Kind::SetRole;
    role.role = "KORTA_USER";
    role.password = "SEGREDO";
    const std::string sql = "SET ROLE KORTA_USER IDENTIFIED BY SEGREDO";
    // insert() has to return a usable translation even when it keeps no entry, since the caller
    // still needs the role and password to carry out the statement.
    const Translation& handed = cache.insert(sql, role);
    EXPECT_EQ(handed.password, "SEGREDO");
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find(sql), nullptr);
    cache.insert("a", statement("A"));
    // The reference is read after a later insert, so the object behind it must still be alive and
    // have been wiped, not destroyed.
    EXPECT_TRUE(handed.password.empty()) << "the password outlived the next insert";
}

TEST(TranslationCacheTest, ClearEmptiesIt)
{
    TranslationCache cache(4);
    cache.insert("a", statement("A"));
    cache.insert("b", statement("B"));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find("a"), nullptr);
    cache.insert("a", statement("A"));
    EXPECT_NE(cache.find("a"), nullptr);
}

TEST(TranslationCacheTest, StaysBoundedUnderManyTexts)
{
    TranslationCache cache(16);
    for (int i = 0; i < 1000; ++i)
        cache.insert("select " + std::to_string(i) + " from dual", statement("x"));
    // Texts 0 to 999 went in with no lookups between them, so the last 16 remain: 984 to 999. The
    // checks below sit on both sides of that edge, with 983 as the newest text evicted.
    EXPECT_EQ(cache.size(), 16u);
    EXPECT_NE(cache.find("select 999 from dual"), nullptr);
    EXPECT_EQ(cache.find("select 983 from dual"), nullptr);
    EXPECT_NE(cache.find("select 984 from dual"), nullptr);
}

} // namespace
