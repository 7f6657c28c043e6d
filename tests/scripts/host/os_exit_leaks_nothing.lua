--! exit: 3
--! env: DISPLAY=
--! not-stderr: LeakSanitizer
-- os.exit ends the process with the script state open: nothing it
-- allocated is lost.
dofile("fixtures/open_world.lua")
os.exit(3)
