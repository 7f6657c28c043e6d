--! stdout: CHECKS PASSED
--! stdout: [OpenAL] ALSA lib
--! env: ALSOFT_DRIVERS=alsa
--! env: ALSOFT_CONF=$HALVANE_TEST_LIB/../isound/fixtures/no-output-device.conf
--! not-stderr: ALSA
--! not-stderr: AL lib
-- OpenAL Soft on ALSA, told to open an ALSA device that exists nowhere: the
-- lines ALSA prints while devices are listed and opened go to the log (shown
-- here on standard output), not to standard error, and the silent device
-- takes the device's place. ALSA keeps the configuration it parsed to the
-- end; in the sanitizer build the program excuses ALSA's leaks alone.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

IApp:showConsoleWindow(65001, 0)
ILog:setOutputLevel(ILog:getSystemLevel())
check.eq(ISound:init("", 50, false), true, "init")
check.eq(ISound:getCurrentDriverName(), "OpenAL Soft", "the silent device")
check.done()
