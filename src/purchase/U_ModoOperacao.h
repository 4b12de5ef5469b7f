#pragma once
// How a purchase detail screen is opened: tmInsertUpdate edits (the default after creation),
// tmVisualizacao only shows. Shared by the batch detail and the user request detail.

enum class tModoOperacao { tmVisualizacao, tmInsertUpdate };
