// What translating a deeply nested statement costs in memory. This binary counts every byte
// the global operator new hands out (its peak of live bytes) and refuses to go beyond a
// ceiling, so a translator that reserves room per nesting level fails here quickly instead of
// taking the machine's memory.

#include "db/sqlite/dialect/OracleDialect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr std::size_t kCeiling = std::size_t{1} << 30; // 1 GiB live
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* allocate(std::size_t size)
{
    const std::size_t live = g_live.fetch_add(size) + size;
    if (live > kCeiling) {
        g_live.fetch_sub(size);
        throw std::bad_alloc();
    }
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) {
        g_live.fetch_sub(size);
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    return block + kHeader;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

namespace {

// SELECT ((( ... 1 + a.x * 2 - ... ))) FROM dual: `depth` parentheses around an expression of
// about `bytes` characters, all of it at the innermost level (where every enclosing level
// would reserve room for it).
std::string nested(int depth, std::size_t bytes)
{
    std::string sql = "SELECT ";
    sql.append(static_cast<std::size_t>(depth), '(');
    sql += "1";
    while (sql.size() < bytes)
        sql += " + a.x * 2 - b.y";
    sql.append(static_cast<std::size_t>(depth), ')');
    sql += " v FROM dual";
    return sql;
}

// Peak live bytes while translating, above what was live before.
std::size_t peakOfTranslating(const std::string& sql, std::string& translated)
{
    const db::sqlite::OracleDialect dialect([](std::string_view) { return false; });
    const std::size_t before = g_live.load();
    g_peak.store(before);
    translated = dialect.translate(sql).statements.at(0);
    return g_peak.load() - before;
}

TEST(TranslatorMemoryTest, DeepNestingCostsNoMoreThanTheStatementItself)
{
    constexpr std::size_t kBytes = 1 << 20;
    std::string flatOut;
    std::string deepOut;
    const std::size_t flat = peakOfTranslating(nested(1, kBytes), flatOut);
    std::size_t deep = 0;
    ASSERT_NO_THROW(deep = peakOfTranslating(nested(400, kBytes), deepOut));
    // 400 levels add 399 small groups: the peak stays that of the same text without them.
    EXPECT_LT(deep, flat + flat / 4) << "flat " << flat << " bytes, deep " << deep << " bytes";
    EXPECT_EQ(deepOut.substr(0, 7 + 400), "SELECT " + std::string(400, '('));
    EXPECT_NE(deepOut.find(")))) v FROM dual"), std::string::npos);
}

TEST(TranslatorMemoryTest, NestingBeyondTheLimitIsRefusedByName)
{
    const db::sqlite::OracleDialect dialect([](std::string_view) { return false; });
    try {
        dialect.translate(nested(2000, 4096));
        FAIL() << "2000 levels translated";
    } catch (const db::sqlite::DialectError& e) {
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
}

} // namespace
