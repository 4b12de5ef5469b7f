#pragma once
// How a lookup dialog presents its rows: a plain pick list, or a pick list with the search
// panel (field, operator, word and letter case).

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };
