#pragma once
// The library's single lookup dialogs, made at start-up and reachable by name:
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5 and F_PesquisaGlobal5Report.
//
//     CriaDialogosPesquisa();     // start-up: the four, in that order, owned by the
//                                 // application object (by nobody when there is none)
//     LiberaDialogosPesquisa();   // LibExit: frees the first three, in that order
//     LiberaDialogoPesquisaRelatorio();  // a failed start-up: frees the fourth as well
//
// F_PesquisaGlobal5Report stays with the application object and goes when it does. Each
// name is cleared when its dialog is destroyed, however that happens.

void CriaDialogosPesquisa();
void LiberaDialogosPesquisa();
void LiberaDialogoPesquisaRelatorio();
