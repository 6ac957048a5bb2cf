// Anchors the precompiled header shared by the tests and benchmarks.
