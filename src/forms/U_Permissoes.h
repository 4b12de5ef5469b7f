#pragma once
// What the session may do: the insert, change and delete permissions the session package
// holds for the current database session. The library only reads them.

struct TPermissoes
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Runs the permission query on a temporary query over "Data_Base" (released on every path).
// A flag is set exactly when its column reads 1; 0, null or any other value allows the action.
// Database errors propagate.
TPermissoes LePermissoes();
