/*
 * Runs the comparison engines over a list of rows. Both match counters compile the whole set of
 * expressions first and give up with -1 at the first that fails; then they drop a row at its first
 * expression without a match, so an empty set counts each row. RunProgram starts another program
 * instead, gives it a file as input, and collects what it prints through a pipe until the writing
 * end is closed.
 */
#include "bench/bench_baselines.h"

#include <fcntl.h>
#include <oniguruma.h>
// Has to stand before pcre2.h, which picks the 8-bit function names by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

extern char** environ;

namespace {

struct OnigurumaSession {
  OnigurumaSession() {
    OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
    onig_initialize(encodings, 1);
  }
  ~OnigurumaSession() { onig_end(); }
};

struct RegexDeleter {
  void operator()(regex_t* regex) const { onig_free(regex); }
};
using Regex = std::unique_ptr<regex_t, RegexDeleter>;

Regex Compile(const std::string& expression) {
  // Made on the first call and kept until the process ends, so the library is initialised once.
  static OnigurumaSession session;
  regex_t* regex = nullptr;
  OnigErrorInfo error;
  const auto* begin = reinterpret_cast<const OnigUChar*>(expression.data());
  if (onig_new(&regex, begin, begin + expression.size(), ONIG_OPTION_IGNORECASE, ONIG_ENCODING_SJIS,
               ONIG_SYNTAX_PERL, &error) != ONIG_NORMAL) {
    return nullptr;
  }
  return Regex(regex);
}

bool Matches(regex_t* regex, const std::string& row) {
  const auto* begin = reinterpret_cast<const OnigUChar*>(row.data());
  const auto* end = begin + row.size();
  // A match gives its byte position, which may be 0; a mismatch or an error is negative and counts
  // as no match.
  return onig_search(regex, begin, end, begin, end, nullptr, ONIG_OPTION_NONE) >= 0;
}

}  // namespace

long OnigurumaMatchCount(const std::vector<std::string>& rows, const std::vector<std::string>& expressions) {
  std::vector<Regex> compiled;
  for (const std::string& expression : expressions) {
    compiled.push_back(Compile(expression));
    if (!compiled.back()) return -1;
  }
  long count = 0;
  for (const std::string& row : rows) {
    bool all = true;
    for (const Regex& regex : compiled) {
      if (!Matches(regex.get(), row)) {
        all = false;
        break;
      }
    }
    count += all ? 1 : 0;
  }
  return count;
}

namespace {

struct Pcre2Deleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Pcre2Code = std::unique_ptr<pcre2_code, Pcre2Deleter>;

Pcre2Code CompileUtf8(const std::string& expression) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  Pcre2Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                               PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &error, &offset, nullptr));
  if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  return code;
}

}  // namespace

long Pcre2Utf8MatchCount(const std::vector<std::string>& rows, const std::vector<std::string>& expressions) {
  std::vector<Pcre2Code> compiled;
  for (const std::string& expression : expressions) {
    compiled.push_back(CompileUtf8(expression));
    if (!compiled.back()) return -1;
  }
  // One offset pair, reused for the rows. An expression with groups then yields 0 for a match,
  // because the groups do not fit, so the test below looks for negative results.
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  long count = 0;
  for (const std::string& row : rows) {
    bool all = true;
    for (const Pcre2Code& code : compiled) {
      // Unlike pcre2_match, this call does not check the UTF-8, so the rows have to be valid
      // already.
      if (pcre2_jit_match(code.get(), reinterpret_cast<PCRE2_SPTR>(row.data()), row.size(), 0, 0, data, nullptr) < 0) {
        all = false;
        break;
      }
    }
    count += all ? 1 : 0;
  }
  pcre2_match_data_free(data);
  return count;
}

std::string RunProgram(const std::vector<std::string>& arguments, const std::string& stdinFile,
                       const std::vector<std::string>& extraEnvironment) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addclose(&actions, output[1]);

  // Extra entries go first because a getenv that scans from the front finds them before an
  // inherited entry of the same name, such as LC_ALL.
  std::vector<std::string> environment(extraEnvironment);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp, argv;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args(arguments);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop would not see the end of the output.
  close(output[1]);
  std::string text;
  if (spawned == 0) {
    // Read before waitpid: a child with more output than the pipe holds would block on writing and
    // not exit.
    char buffer[65536];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
  }
  close(output[0]);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return text;
}
