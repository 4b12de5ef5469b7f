#pragma once
// The translator's parenthesis tree and its rewrites, private to the dialect translator.
//
// A statement becomes a list of nodes: tokens, parenthesised groups, CASE ... END groups,
// synthesized pieces (a rewrite's output, printed as one operand) and plain texts. Every node
// keeps the whitespace and comments that preceded it, so untouched parts print back verbatim.

#include "db/sqlite/dialect/OracleDialect.h"
#include "db/sqlite/dialect/Tokenizer_p.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db::sqlite::dialect {

enum class NodeKind : std::uint8_t {
    Token,
    Group,   // ( children )
    Case,    // CASE children END
    Synth,   // a rewrite's output: lead, then the children
    Text,    // lead + text, made by a rewrite
    Dropped, // prints nothing (a consumed (+) mark)
};

// What a rewritten pseudo-column was, so a select item made only of it keeps Oracle's name.
// Date marks a piece known to be an Oracle DATE (a DATE literal, date arithmetic).
enum class Origin : std::uint8_t { None, Sysdate, User, Nextval, Currval, Date };

struct Node
{
    NodeKind kind = NodeKind::Text;
    Tok tok = Tok::OtherOp;
    Kw kw = Kw::None;
    Origin origin = Origin::None;
    SqlType type = SqlType::Unknown; // a column's declared type, or a rewrite's result type
    bool mayHoldDate = false;        // groups: something below may be a date (see holdsDate)
    std::string_view lead;
    std::string_view text;      // token text; "(" or "CASE" for groups
    std::string_view closeLead; // groups: trivia before the closing token
    std::string_view close;     // groups: ")" or "END"
    std::vector<Node> children;

    bool isToken(Tok t) const { return kind == NodeKind::Token && tok == t; }
    bool isName() const
    {
        return kind == NodeKind::Token && (tok == Tok::Ident || tok == Tok::QuotedIdent);
    }
};

inline Node textNode(std::string_view text, std::string_view lead = {})
{
    Node n;
    n.kind = NodeKind::Text;
    n.text = text;
    n.lead = lead;
    return n;
}

// Builds the tree of tokens [begin, end); throws DialectError on unbalanced parentheses or a
// CASE without END.
std::vector<Node> buildTree(const std::vector<Token>& tokens, std::size_t begin, std::size_t end);

// Appends the nodes' text. A (+) mark left in place means the statement used it where no
// rewrite applies: that throws, unless `excerpt` asks for the text as written (for messages).
void printNodes(const std::vector<Node>& nodes, std::string& out, bool excerpt = false);
void printNodes(const std::vector<Node>& nodes, std::size_t begin, std::size_t end,
                std::string& out, bool excerpt = false);

// True for a group that holds a query (SELECT or WITH first).
bool isSubquery(const Node& n);

// A short one-line quote of some nodes for an error message.
std::string excerpt(const std::vector<Node>& nodes, std::size_t begin, std::size_t end);

[[noreturn]] void fail(const std::string& what);

// How deep a statement may nest: parentheses and CASE as written, and what a rewrite nests
// (a chain of date arithmetic becomes calls within calls). Every walk of the tree recurses
// through that depth, so past it a statement fails with a message instead of the stack.
constexpr int kMaxNesting = 500;

// Oracle's ORA-00918: a column that a WITH query or a derived table defines twice and the
// outer query reads. Runs on the statement as written; throws DialectError.
void checkAmbiguousColumns(const std::vector<Node>& tree);

// The one place where the translator tells types (Types.cpp, ColumnReferences.cpp).
// Marks every column reference of the statement with its declared type: names are resolved
// against the FROM items of their query block and the blocks around it (tables and views by
// the lookup, derived tables and WITH queries by their select lists).
void annotateColumnTypes(std::vector<Node>& tree, const OracleDialect::ColumnTypeLookup& lookup);
// The Oracle type of the expression [begin, end) of a level, as written or as rewritten.
SqlType typeOf(const std::vector<Node>& nodes, std::size_t begin, std::size_t end);
inline bool isDateExpression(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    return typeOf(nodes, begin, end) == SqlType::Date;
}
// Whether anything at this level (or below, as its groups say) can be a date: levels without
// one need no date rewrite.
bool holdsDate(const std::vector<Node>& nodes);
// The type of each result column of a query (empty for other statements), shorter than the
// select list when it holds a *.
std::vector<SqlType> resultTypes(const std::vector<Node>& tree);
// A query's columns, named and typed; `star` says the first block's list stopped at a *.
std::vector<std::pair<std::string, SqlType>> queryColumns(const std::vector<Node>& nodes,
                                                          bool& star);

class Rewriter
{
public:
    Rewriter(const OracleDialect::RoutineLookup& isRoutine, bool hasOuterMarks, bool hasConcats)
        : m_isRoutine(isRoutine), m_hasOuterMarks(hasOuterMarks), m_hasConcats(hasConcats)
    {
    }

    // Rewrites one level and, first, every group below it.
    void level(std::vector<Node>& nodes);

    // Keeps a made-up text alive as long as the rewriter.
    std::string_view keep(std::string text);

private:
    struct Block
    {
        std::size_t select;    // SELECT keyword
        std::size_t listBegin; // first node of the select list
        std::size_t from;      // FROM keyword or npos
        std::size_t where;     // WHERE keyword or npos
        std::size_t whereEnd;  // first node after the WHERE clause
        std::size_t end;       // first node after the block
    };

    void rewriteWords(std::vector<Node>& nodes);
    void rewriteConcat(std::vector<Node>& nodes);
    // Conversions.cpp
    void rewriteImplicitConversions(std::vector<Node>& nodes);
    void convertConcatenatedDates(std::vector<Node>& nodes);
    std::size_t operandBefore(std::vector<Node>& nodes, std::size_t end,
                              std::vector<std::size_t>& ops);
    void rewriteDivisors(std::vector<Node>& nodes);
    void rewriteTextNumberComparisons(std::vector<Node>& nodes);
    void rewriteDateArithmetic(std::vector<Node>& nodes);
    void rewriteScalarSubqueries(std::vector<Node>& nodes);
    Node dateLiteral(const Node& keyword, const Node& literal);
    void rewriteOrderBy(std::vector<Node>& nodes);
    void rewriteBlocks(std::vector<Node>& nodes);
    void nameSelectItems(std::vector<Node>& nodes, const Block& b);

    // FunctionRewrites.cpp
    Node decodeToCase(Node& name, Node& args);
    Node castToFunction(Node& name, Node& args);
    Node extractToFunction(Node& name, Node& args);

    std::size_t parseRun(std::vector<Node>& nodes, std::size_t i, std::vector<std::size_t>& ops);
    std::size_t parseOperand(std::vector<Node>& nodes, std::size_t p);

    // (+) of one query block; defined in OuterJoin.cpp.
    void rewriteOuterJoins(std::vector<Node>& nodes, Block& b);

    const OracleDialect::RoutineLookup& m_isRoutine;
    bool m_hasOuterMarks;
    bool m_hasConcats;
    std::deque<std::string> m_texts;
    std::string m_name; // scratch for routine names
};

} // namespace db::sqlite::dialect
