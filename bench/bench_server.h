#pragma once

#include <QString>

// The large user library (LargeUserLibraryFolder) copied onto a PostgreSQL server, for the benchmarks that compare a
// library on a server with the same library in a file. The server is the one QUARRY_BENCH_PG names (a connection
// string whose user may make databases, for instance the test cluster's of scripts/pg-cluster.sh); the library goes
// into its database "quarry_bench100k", made and filled by "quarry copy-library" when it is missing or holds another
// number of items, and kept for later runs. Throws std::runtime_error, saying why, when there is no server.
QString LargeServerLibrary();
