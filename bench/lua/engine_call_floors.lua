-- The floors of bench/engine_calls.cpp: the units as LOVE-shaped bodies
-- (the global `bodies`, handles as cdata pointers) and the program's own C
-- functions of the floors, found through the FFI, as globals. Called with
-- the FFI module and the units' pointers.
local ffi, pointers = ...
ffi.cdef [[
void bench_body_get(void* body, double* out);
void bench_body_set(void* body, double x, double y, double z);
void bench_id_get(const char* id, size_t size, double* out);
void bench_id_set(const char* id, size_t size, double x, double y, double z);
double bench_clock_seconds(void);
]]
bodies = {}
for i, pointer in ipairs(pointers) do bodies[i] = ffi.cast("void*", pointer) end
local C = ffi.C
bodyGet, bodySet, clockSeconds = C.bench_body_get, C.bench_body_set, C.bench_clock_seconds
idGet, idSet = C.bench_id_get, C.bench_id_set
out = ffi.new("double[3]")
