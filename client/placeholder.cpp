// The client library; its window and network code live in this folder.
namespace buzzpad {
int stationBuild() { return 0; }
}
