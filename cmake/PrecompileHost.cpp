// Compiles the precompiled header of a group of targets; the program itself does nothing.
int main()
{
    return 0;
}
