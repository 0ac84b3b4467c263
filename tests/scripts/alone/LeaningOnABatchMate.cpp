// Widget without its header: compiles in a batch after WithItsInclude.cpp, not alone.
int twiceTheWidgetSize()
{
    return Widget().size * 2;
}
