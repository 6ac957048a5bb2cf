// Anchors a precompiled header shared by several targets (the libraries of one
// flavour, or the tests and benchmarks).
