#pragma once

// A prelude for script loops that puts the plain bindings back where the
// engine's fast wrappers stand (ScriptFastCalls.h), on the running state
// only: the same calls as scripts made them before the wrappers, with the
// JIT on, to measure beside the wrappers in one run.

inline const char* const kPlainBindingsPrelude = R"(
local function unwrap(functions)
    for name, f in pairs(functions) do
        if type(f) == "function" then
            for i = 1, 32 do
                local upvalue, value = debug.getupvalue(f, i)
                if upvalue == nil then break end
                if upvalue == "binding" then
                    rawset(functions, name, value)
                    break
                end
            end
        end
    end
end
for _, interface in ipairs({ IWorld, IPhysics, IMisc, IApp }) do unwrap(debug.getmetatable(interface).__index) end
for _, class in ipairs({ CPointScript, CVectorScript, CRectScript, CColorScript }) do unwrap(class) end
)";
