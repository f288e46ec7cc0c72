#pragma once
// Parsing the stored rows of a kind into records on several threads. The
// rows are handed over in order, in chunks; each chunk is parsed on a worker
// into a storage of its own (an arena, or the heap), and the records come
// back in row order. A row that is not a JSON object is left out.

#include "catalog_core/base/json_io.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessellor {

class RecordArena;

struct ParsedRows {
    std::vector<json::object> records;        // the rows parsed into the heap ...
    std::vector<const json::object*> placed;  // ... or into arenas (never destroyed one by one)
    std::vector<RecordArena*> arenas;         // one a chunk, sealed
};

class ParallelRowParser {
public:
    enum class Storage {
        heap,    // every value allocated on its own
        arenas,  // one RecordArena a chunk, sealed after its parse
    };
    explicit ParallelRowParser(Storage storage);
    ~ParallelRowParser();
    ParallelRowParser(const ParallelRowParser&) = delete;
    ParallelRowParser& operator=(const ParallelRowParser&) = delete;

    // One row's text; copied, so it need live only for the call.
    void add(std::string_view row);
    // Every record, in row order. Rethrows a failure of a worker.
    ParsedRows finish();

private:
    struct Chunk;
    void submit();
    void start_workers();
    void work();
    static void parse(Chunk& chunk);

    Storage storage_;
    std::vector<std::unique_ptr<Chunk>> chunks_;  // in row order
    std::unique_ptr<Chunk> filling_;
    std::vector<std::thread> workers_;

    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Chunk*> queue_;
    bool closing_ = false;
    std::exception_ptr failure_;
};

}  // namespace tessellor
