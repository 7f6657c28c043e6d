--! exit: 1
--! env: DISPLAY=
--! env: HALVANE_MESSAGEBOX=no
--! stderr: the script ends here
--! not-stderr: LeakSanitizer
-- A script that ends on an error with its world made ends the process with
-- the state open: nothing it allocated is lost.
dofile("fixtures/open_world.lua")
error("the script ends here")
