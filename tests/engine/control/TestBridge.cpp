// A library standing in for the bridge: the control only keeps it loaded.
extern "C" int zvTestBridgeLoaded()
{
    return 1;
}
