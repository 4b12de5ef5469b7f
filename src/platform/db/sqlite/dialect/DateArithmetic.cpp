// Oracle DATE arithmetic to the second. Dates are REAL day counts, so a plain difference of two
// of them carries binary noise ((10:00 - 00:00) * 24 gave 9.99999999994179, whose TRUNC is 9).
// Where both sides of a - are dates, the difference is taken in whole seconds
// (ora_date_diff); where a number is added to or taken from a date, the result is the nearest
// second (ora_date_add). What is a date is told by typeOf: a DATE column, SYSDATE, a DATE
// literal, a function returning a date, or such arithmetic.

#include "db/sqlite/dialect/Rewriter_p.h"

namespace db::sqlite::dialect {

namespace {

// A call of the fold is spliced into the next one instead of nested in it, so the tree stays
// as deep as the statement was written, whatever the length of the chain (a + 1 + 1 ...).
void append(std::vector<Node>& out, std::vector<Node>& part, bool spliceCall)
{
    if (spliceCall && part.size() == 1 && part.front().kind == NodeKind::Synth &&
        part.front().lead.empty()) {
        for (auto& n : part.front().children)
            out.push_back(std::move(n));
        return;
    }
    for (auto& n : part)
        out.push_back(std::move(n));
}

Node call(const char* function, std::vector<Node> first, bool firstIsCall, const char* separator,
          std::vector<Node> second, bool secondIsCall)
{
    Node out;
    out.kind = NodeKind::Synth;
    out.children.push_back(textNode(function));
    append(out.children, first, firstIsCall);
    out.children.push_back(textNode(separator));
    append(out.children, second, secondIsCall);
    out.children.push_back(textNode(")"));
    return out;
}

} // namespace

void Rewriter::rewriteDateArithmetic(std::vector<Node>& nodes)
{
    std::vector<std::size_t> ops;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t end = parseRun(nodes, i, ops);
        if (end == i || ops.empty())
            continue;
        // Terms at the + and - of the run (* and / stay inside a term); a run with || is left
        // to the concatenation.
        struct Term
        {
            std::size_t begin, end;
            bool date;
        };
        std::vector<Term> terms;
        std::vector<char> signs;
        bool concat = false;
        std::size_t start = i;
        for (std::size_t op : ops) {
            const Tok t = nodes[op].tok;
            concat = concat || t == Tok::Concat;
            if (t != Tok::Plus && t != Tok::Minus)
                continue;
            terms.push_back({start, op, isDateExpression(nodes, start, op)});
            signs.push_back(t == Tok::Plus ? '+' : '-');
            start = op + 1;
        }
        terms.push_back({start, end, isDateExpression(nodes, start, end)});
        bool anyDate = false;
        for (const auto& t : terms)
            anyDate = anyDate || t.date;
        if (concat || !anyDate || terms.size() < 2 || terms.front().begin != i) {
            i = end - 1;
            continue;
        }
        // Folded left to right, as Oracle evaluates + and -.
        auto take = [&](const Term& t) {
            std::vector<Node> out;
            for (std::size_t k = t.begin; k < t.end; ++k)
                out.push_back(std::move(nodes[k]));
            if (!out.empty())
                out.front().lead = {};
            return out;
        };
        const std::string_view lead = nodes[i].lead;
        // Each call nests the ones before it in the SQL written out: as deep as parentheses.
        int calls = 0;
        auto nested = [&] {
            if (++calls > kMaxNesting)
                fail("statement nested too deeply: more than " + std::to_string(kMaxNesting) +
                     " date operations in one expression");
        };
        std::vector<Node> acc = take(terms[0]);
        bool accDate = terms[0].date;
        bool accIsCall = false;
        for (std::size_t k = 1; k < terms.size(); ++k) {
            std::vector<Node> next = take(terms[k]);
            const char sign = signs[k - 1];
            if (accDate && terms[k].date && sign == '-') {
                nested();
                Node diff =
                    call("ora_date_diff(", std::move(acc), accIsCall, ", ", std::move(next), false);
                diff.type = SqlType::Number;
                acc.clear();
                acc.push_back(std::move(diff));
                accDate = false;
                accIsCall = true;
            } else if (accDate && !terms[k].date) {
                nested();
                Node sum = call("ora_date_add(", std::move(acc), accIsCall,
                                sign == '+' ? ", " : ", -(", std::move(next), false);
                if (sign == '-')
                    sum.children.insert(sum.children.end() - 1, textNode(")"));
                sum.origin = Origin::Date;
                acc.clear();
                acc.push_back(std::move(sum));
                accIsCall = true;
            } else if (!accDate && terms[k].date && sign == '+') {
                nested();
                Node sum =
                    call("ora_date_add(", std::move(next), false, ", ", std::move(acc), accIsCall);
                sum.origin = Origin::Date;
                acc.clear();
                acc.push_back(std::move(sum));
                accDate = true;
                accIsCall = true;
            } else {
                Node keepOp = textNode(sign == '+' ? " + " : " - ");
                acc.push_back(std::move(keepOp));
                for (auto& n : next)
                    acc.push_back(std::move(n));
                accDate = false;
                accIsCall = false;
            }
        }
        Node folded;
        if (acc.size() == 1) {
            folded = std::move(acc.front());
        } else {
            folded.kind = NodeKind::Synth;
            folded.children = std::move(acc);
        }
        folded.lead = lead;
        nodes[i] = std::move(folded);
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    nodes.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

} // namespace db::sqlite::dialect
