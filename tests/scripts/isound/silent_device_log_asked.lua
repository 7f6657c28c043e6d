--! stdout: CHECKS PASSED
--! stderr: AL lib: (EE) ALCplaybackOSS_open
--! env: ALSOFT_DRIVERS=oss
--! env: ALSOFT_CONF=$HALVANE_TEST_LIB/../isound/fixtures/no-output-device.conf
--! env: ALSOFT_LOGLEVEL=1
-- A user who asks for OpenAL's log (ALSOFT_LOGLEVEL) gets it on standard
-- error as OpenAL prints it; the silent device opens all the same.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

check.eq(ISound:init("", 50, false), true, "init")
check.eq(ISound:getCurrentDriverName(), "OpenAL Soft", "the silent device")
check.done()
