/* Proves the SQLite of the Windows build's cache: linked through its pkg-config file, it writes and reads
 * back a database in WAL mode (the journal's mode) at the path given. Prints the version and the mode. */
#include <sqlite3.h>
#include <stdio.h>

int main(int argc, char** argv) {
    sqlite3* db = NULL;
    sqlite3_stmt* row = NULL;
    int value = 0;
    if (argc != 2 || sqlite3_open(argv[1], &db) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (42);", NULL, NULL,
                     NULL) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &row, NULL) != SQLITE_OK ||
        sqlite3_step(row) != SQLITE_ROW)
        return 2;
    value = sqlite3_column_int(row, 0);
    sqlite3_finalize(row);
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &row, NULL) != SQLITE_OK ||
        sqlite3_step(row) != SQLITE_ROW)
        return 3;
    printf("sqlite %s, journal_mode %s, read back %d\n", sqlite3_libversion(), sqlite3_column_text(row, 0),
           value);
    sqlite3_finalize(row);
    sqlite3_close(db);
    return value == 42 ? 0 : 4;
}
