// An application library without the custom-list hooks.
extern "C" int yy_version()
{
    return 1;
}
