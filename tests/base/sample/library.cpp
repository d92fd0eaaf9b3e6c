// A library for the tests to load by name.

extern "C" int difference(int a, int b)
{
    return a - b;
}

extern "C" void increment(int* number)
{
    ++*number;
}

extern "C" void Capital() {}
