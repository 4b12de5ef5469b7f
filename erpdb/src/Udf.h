#pragma once
// Plumbing for the SQL functions of the ERP database: argument conversion with Oracle's rules
// (an empty text is null; text converts to a number or date with the session's language
// parameters) and an adapter that turns any exception into the function's SQL error, so no
// C++ exception ever crosses the engine.

#include "Session.h"

#include <sqlite3.h>

#include <optional>
#include <string>

namespace erpdb {

class Args
{
public:
    Args(sqlite3_context* ctx, int argc, sqlite3_value** argv)
        : m_ctx(ctx), m_argc(argc), m_argv(argv)
    {
    }

    int count() const { return m_argc; }
    sqlite3_value* raw(int i) const { return m_argv[i]; }
    int type(int i) const { return sqlite3_value_type(m_argv[i]); }
    bool isNumeric(int i) const
    {
        const int t = type(i);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    // Null, or a text of no characters (Oracle's '' is null).
    bool isNull(int i) const;

    Session& session() const { return *static_cast<Session*>(sqlite3_user_data(m_ctx)); }
    sqlite3_context* context() const { return m_ctx; }

    // ORA-01722 for a text that is not a number.
    std::optional<double> number(int i) const;
    std::optional<long long> integer(int i) const; // truncated toward zero
    // Numbers as TO_CHAR(n) writes them.
    std::optional<std::string> text(int i) const;
    // Numbers are day counts; a text is read with the session's NLS_DATE_FORMAT.
    std::optional<double> date(int i) const;

    void resultNull() { sqlite3_result_null(m_ctx); }
    // Integral values come back as integers, others as floats.
    void resultNumber(double v);
    void resultInteger(long long v) { sqlite3_result_int64(m_ctx, v); }
    void resultDate(double v) { sqlite3_result_double(m_ctx, v); }
    // An empty text comes back as null.
    void resultText(const std::string& s);
    void resultText(const std::optional<std::string>& s)
    {
        if (s)
            resultText(*s);
        else
            resultNull();
    }
    void resultValue(sqlite3_value* v) { sqlite3_result_value(m_ctx, v); }

private:
    sqlite3_context* m_ctx;
    int m_argc;
    sqlite3_value** m_argv;
};

using FunctionBody = void (*)(Args&);

template <FunctionBody F> void adapt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        Args args(ctx, argc, argv);
        F(args);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unexpected error in an ERP database function", -1);
    }
}

enum FunctionKind {
    Pure,     // result depends only on the arguments and the statement
    Volatile, // reads tables, the clock or session state
};

// Registers F under name (any case; SQLite looks names up without regard to case).
void defineFunction(Session& session, const char* name, int argc, FunctionKind kind,
                    void (*fn)(sqlite3_context*, int, sqlite3_value**));

template <FunctionBody F>
void define(Session& session, const char* name, int argc, FunctionKind kind)
{
    defineFunction(session, name, argc, kind, &adapt<F>);
}

} // namespace erpdb
