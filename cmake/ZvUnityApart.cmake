# Sources kept out of the unity batches of their target: each names something at file scope
# (a constant, a helper, a fixture or an enum in its anonymous namespace) as another source of the
# same target does, and two such definitions in one batch are a redefinition. One source of each
# such set stays in the batches. A new clash shows as "redefinition of" in a unity build: rename
# the name in the new file, or add the file here.
set(ZV_UNITY_APART
  plotter_bench bench/PlotterBench.cpp
  zv_alarm_file_creation_tests tests/engine/alarms/AlarmFileAppendTest.cpp
  zv_bridge_tests
    tests/bridge/ClockSetterTest.cpp
    tests/bridge/HeldInstrumentTest.cpp
    tests/bridge/InstrumentDownloadTest.cpp
    tests/bridge/InstrumentQueriesTest.cpp
    tests/bridge/LifecycleTest.cpp
    tests/bridge/SlotLinkTest.cpp
    tests/bridge/TestBenchTest.cpp
    tests/bridge/TestTimerTest.cpp
  zv_devicewindow_e2e_tests
    tests/manager/e2e/DeviceWindowEndToEndTest.cpp
    tests/manager/e2e/PanesEndToEndTest.cpp
  zv_devicewindow_tests
    tests/manager/devicewindow/panes/BannerTest.cpp
    tests/manager/devicewindow/panes/TraceSetupTest.cpp
  zv_download_thread_tests tests/engine/download/DownloadTest.cpp
  zv_engine_sim_support tests/engine/alarms/ThresholdSim.cpp tests/engine/stream/PageHost.cpp
  zv_export_tests tests/engine/export/ReplayTest.cpp
  zv_fleet_tests tests/manager/fleet/list/GridTest.cpp
  zv_link_tests tests/engine/link/SettingsTest.cpp
  zv_manager_e2e_tests
    tests/manager/e2e/DeviceListEndToEndTest.cpp
    tests/manager/e2e/ProgramEndToEndTest.cpp
  zv_platform_tests
    tests/platform/HandleRegistryTest.cpp
    tests/platform/PumpUntilTest.cpp
    tests/platform/TimerHostTest.cpp
    tests/platform/WindowTimersTest.cpp
  zv_plotter_tests
    tests/plotter/BaselineAnimationTest.cpp
    tests/plotter/CursorBandFamilyTest.cpp
    tests/plotter/ErrorManagerTest.cpp
    tests/plotter/LabelFamilyTest.cpp
    tests/plotter/PlotterDispatchTest.cpp
    tests/plotter/PlotterLifecycleTest.cpp
    tests/plotter/PlotterObjectsTest.cpp
    tests/plotter/TraceFamilyTest.cpp
    tests/plotter/TraceLabelTest.cpp
  zv_protocol_tests
    tests/engine/protocol/DeviceRecordsTest.cpp
    tests/engine/protocol/DeviceSectorsTest.cpp
    tests/engine/protocol/DrainInputTest.cpp
    tests/engine/protocol/ParameterWriteTest.cpp
    tests/engine/protocol/WireRecordsTest.cpp
  zv_recording_tests tests/engine/recording/TraceFileTest.cpp
  zv_recording_thread_tests
    tests/engine/recording/ContinuationTest.cpp
    tests/engine/recording/OldFirmwareTest.cpp
    tests/engine/recording/ReopenRecordingTest.cpp
  zv_shell_tests
    tests/manager/shell/messages/MessageTableTest.cpp
    tests/manager/shell/settings/SettingsStoreTest.cpp
  zv_standin_tests
    tests/standin/HostSettingsTest.cpp
    tests/standin/InstrumentStateTest.cpp
    tests/standin/LinkPacingTest.cpp
    tests/standin/WireProtocolTest.cpp
  zv_stream_thread_tests tests/engine/stream/LineFaultTest.cpp tests/engine/stream/StreamingTest.cpp
  zv_test_support tests/support/SimMemory.cpp
)
