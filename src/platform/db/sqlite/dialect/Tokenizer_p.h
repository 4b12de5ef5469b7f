#pragma once
// Lossless tokenizer of Oracle SQL text, private to the dialect translator.
//
// Every token carries its leading trivia (whitespace and comments), so printing lead + text of
// every token, then the trailing trivia, gives the input back byte for byte. Keywords stay
// identifiers; `keyword` only tells which word an identifier spells. Throws DialectError on
// unterminated strings, quoted identifiers and comments; the message never quotes the text.

#include "db/Ascii.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace db::sqlite::dialect {

enum class Tok : std::uint8_t {
    Ident,       // plain identifier (keywords included)
    QuotedIdent, // "Name"
    String,      // 'text', quotes doubled inside
    Number,
    Bind,      // :name or :1
    LParen,    // (
    RParen,    // )
    Comma,     // ,
    Semicolon, // ;
    Dot,       // .
    Plus,
    Minus,
    Star,
    Slash,
    Concat,    // ||
    Compare,   // = <> != ^= < > <= >=
    OtherOp,   // anything else (:=, @, %, ...)
    OuterMark, // (+), spaces allowed inside
};

enum class Kw : std::uint8_t {
    None,
    All,
    And,
    As,
    Asc,
    Begin,
    Between,
    By,
    Case,
    Cast,
    Commit,
    Connect,
    Cross,
    Currval,
    Declare,
    Decode,
    Delete,
    Desc,
    Distinct,
    Else,
    End,
    Except,
    Exception,
    Exists,
    Extract,
    Fetch,
    For,
    From,
    Full,
    Group,
    Groups,
    Having,
    If,
    In,
    Inner,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Left,
    Like,
    Limit,
    Loop,
    Merge,
    Minus,
    Natural,
    Nextval,
    Not,
    Null,
    Nulls,
    Nvl,
    Offset,
    On,
    Or,
    Order,
    Outer,
    Over,
    Partition,
    Prior,
    Range,
    Replace,
    Right,
    Rollback,
    Rows,
    Savepoint,
    Select,
    Set,
    Start,
    Sysdate,
    Then,
    Union,
    Unique,
    Update,
    User,
    Using,
    Values,
    When,
    Where,
    While,
    With,
};

struct Token
{
    std::string_view lead; // whitespace and comments before the token
    std::string_view text;
    Tok kind;
    Kw keyword = Kw::None;
};

struct TokenList
{
    std::vector<Token> tokens;
    std::string_view trailing; // whitespace and comments after the last token
    int outerMarks = 0;        // number of (+) tokens
    int concats = 0;           // number of || tokens
};

TokenList tokenize(std::string_view sql);

// Keyword spelled by an identifier, case-insensitively (Kw::None when it is no keyword).
Kw keywordOf(std::string_view word);

// True for the keywords that can never be an operand of an expression.
bool isReserved(Kw kw);

inline bool isWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || c >= 0x80;
}

bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace db::sqlite::dialect
