// The sanitizer build's leak suppressions, built into halvane so that it
// exits clean however it is started.
#if defined(__SANITIZE_ADDRESS__)

// ALSA, which OpenAL loads where no ALSOFT_DRIVERS narrows its choice, keeps
// the allocations of its configuration to the end of the process: only
// ALSA's own library is excused (the sound engine keeps it loaded to the
// end in this build, so that the sanitizer can name it).
// Mesa's GL driver keeps allocations to the end too (its shader compiler,
// and on some CPUs one made while it detects the CPU): only the driver's
// own libraries are excused (the graphics engine keeps the driver loaded to
// the end in this build).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libasound.so\n"
           "leak:_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n";
}

#endif
