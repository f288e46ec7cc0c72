#include "catalog_core/catalog/record_parsing.h"

#include "catalog_core/catalog/record_arena.h"

#include <algorithm>

namespace tessellor {
namespace {

// About a thousand products a chunk.
constexpr std::size_t CHUNK_BYTES = 4 * 1024 * 1024;
// Parsed records take a little more than this many bytes per byte of their
// JSON text; the first block is sized by it, further small blocks take the rest.
constexpr double PARSED_PER_TEXT_BYTE = 2.25;
constexpr unsigned MOST_WORKERS = 8;

unsigned worker_count() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MOST_WORKERS);
}

}  // namespace

struct ParallelRowParser::Chunk {
    std::string text;
    std::vector<std::size_t> ends;  // end of each row in text
    RecordArena* arena = nullptr;   // nullptr: the heap
    std::vector<json::object> records;
    std::vector<const json::object*> placed;
};

ParallelRowParser::ParallelRowParser(Storage storage) : storage_(storage) {}

ParallelRowParser::~ParallelRowParser() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closing_ = true;
        queue_.clear();
    }
    ready_.notify_all();
    room_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    // Chunks of a parse that did not finish: nothing uses their records.
    for (auto& chunk : chunks_) {
        if (chunk->arena) chunk->arena->release();
    }
}

void ParallelRowParser::add(std::string_view row) {
    if (!filling_) {
        filling_ = std::make_unique<Chunk>();
        filling_->text.reserve(CHUNK_BYTES + row.size());
    }
    filling_->text.append(row);
    filling_->ends.push_back(filling_->text.size());
    if (filling_->text.size() >= CHUNK_BYTES) submit();
}

void ParallelRowParser::submit() {
    if (storage_ == Storage::arenas) {
        filling_->arena = RecordArena::create(
            static_cast<std::size_t>(static_cast<double>(filling_->text.size()) * PARSED_PER_TEXT_BYTE));
    }
    chunks_.push_back(std::move(filling_));
    // One chunk alone is parsed by finish() on this thread; the second one starts the workers.
    if (chunks_.size() == 1) return;
    if (workers_.empty()) start_workers();
    std::unique_lock<std::mutex> lock(mutex_);
    if (chunks_.size() == 2) queue_.push_back(chunks_.front().get());
    queue_.push_back(chunks_.back().get());
    // Reading runs ahead of parsing by a few chunks at most.
    room_.wait(lock, [this] { return queue_.size() <= 2 * workers_.size() || closing_; });
    lock.unlock();
    ready_.notify_all();
}

void ParallelRowParser::start_workers() {
    const unsigned n = worker_count();
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

void ParallelRowParser::work() {
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return !queue_.empty() || closing_; });
            if (queue_.empty()) return;
            chunk = queue_.front();
            queue_.pop_front();
        }
        room_.notify_one();
        try {
            parse(*chunk);
        } catch (...) {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void ParallelRowParser::parse(Chunk& chunk) {
    // One parser for the chunk: its buffers are reused from row to row.
    boost::json::parser parser;
    const boost::json::storage_ptr storage = chunk.arena ? chunk.arena->storage() : boost::json::storage_ptr();
    if (chunk.arena) chunk.placed.reserve(chunk.ends.size());
    else chunk.records.reserve(chunk.ends.size());
    std::size_t begin = 0;
    for (const std::size_t end : chunk.ends) {
        const std::string_view row(chunk.text.data() + begin, end - begin);
        begin = end;
        parser.reset(storage);
        boost::system::error_code ec;
        parser.write(row, ec);
        if (ec) continue;
        json::value parsed = parser.release();
        if (!parsed.is_object()) continue;
        if (!chunk.arena) {
            chunk.records.push_back(std::move(parsed.get_object()));
            continue;
        }
        // The record itself lives in the arena too and goes with it.
        void* place = chunk.arena->allocate(sizeof(json::object), alignof(json::object));
        chunk.placed.push_back(::new (place) json::object(std::move(parsed.get_object())));
    }
    // Whatever is allocated from now on (copies, edits) comes from the heap.
    if (chunk.arena) chunk.arena->seal();
    std::string().swap(chunk.text);
}

ParsedRows ParallelRowParser::finish() {
    if (filling_) submit();
    if (workers_.empty()) {
        for (auto& chunk : chunks_) parse(*chunk);
    } else {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            closing_ = true;  // the workers empty the queue, then end
        }
        ready_.notify_all();
        for (auto& worker : workers_) worker.join();
        workers_.clear();
        if (failure_) std::rethrow_exception(failure_);
    }
    ParsedRows out;
    std::size_t records = 0, placed = 0;
    for (const auto& chunk : chunks_) {
        records += chunk->records.size();
        placed += chunk->placed.size();
    }
    out.records.reserve(records);
    out.placed.reserve(placed);
    for (auto& chunk : chunks_) {
        for (auto& record : chunk->records) out.records.push_back(std::move(record));
        out.placed.insert(out.placed.end(), chunk->placed.begin(), chunk->placed.end());
        if (chunk->arena) out.arenas.push_back(chunk->arena);
    }
    chunks_.clear();
    return out;
}

}  // namespace tessellor
