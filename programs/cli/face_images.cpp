// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/cli/face_images.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "files/layout_file.h"

extern char** environ;

namespace tavik::cli {

namespace {

// The window program: beside this one where both are installed, else on the PATH.
std::string WindowProgram() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = self.parent_path() / "tavik";
    if (::access(beside.c_str(), X_OK) == 0)
      return beside.string();
  }
  return "tavik";
}

struct Drawn {
  bool ok = false;
  std::string said;  // what the window program said on standard error, or why it did not run
};

// Runs the window program with the layout on its standard input; what it says is kept for the
// message. The layout text is far smaller than a pipe holds, so it is written whole first.
Drawn DrawOne(const std::string& program, const std::string& layoutText,
              const std::filesystem::path& png) {
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0)
    return {false, std::strerror(errno)};
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return {false, std::strerror(errno)};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string sheet = png.string();
  std::array<char*, 4> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--sheet"),
                            sheet.data(), nullptr};
  pid_t pid = -1;
  const int spawned =
      ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(err[0]);
    return {false, "the window program " + program + " cannot be run (" + std::strerror(spawned) +
                       "); it draws the faces: install the package tavik"};
  }
  const ssize_t written = ::write(in[1], layoutText.data(), layoutText.size());
  (void)written;  // a program that did not read it says so below
  ::close(in[1]);
  Drawn drawn;
  char chunk[1024];
  for (ssize_t got; (got = ::read(err[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      break;
    if (drawn.said.size() < 4096)
      drawn.said.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  drawn.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (drawn.ok)
    drawn.said.clear();
  else if (drawn.said.empty())
    drawn.said = "the window program " + program + " failed";
  return drawn;
}

// The window program's own lines ("tavik: …"), without Qt's notes beside them; all it said when
// it has none.
std::string ItsOwnWords(const std::string& said) {
  std::string own;
  std::size_t at = 0;
  for (std::size_t end; (end = said.find('\n', at)) != std::string::npos || at < said.size();
       at = end + 1) {
    if (end == std::string::npos)
      end = said.size();
    const std::string line = said.substr(at, end - at);
    if (line.starts_with("tavik: "))
      own += (own.empty() ? "" : "; ") + line.substr(7);
  }
  if (!own.empty())
    return own;
  std::string all = said;
  while (!all.empty() && all.back() == '\n')
    all.pop_back();
  return all;
}

}  // namespace

std::string FaceFileName(const std::string& panel) {
  std::string name;
  for (const char c : panel) {
    const auto byte = static_cast<unsigned char>(c);
    name += (c == '/' || byte < 0x20 || byte == 0x7F) ? '_' : c;
  }
  if (name.empty() || name == "." || name == "..")
    name = "panel" + name;
  return name + ".png";
}

bool DrawFaceImages(const std::vector<FaceImage>& faces, const std::filesystem::path& folder,
                    std::ostream& err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    err << "--faces: " << folder.string() << ": " << error.message() << '\n';
    return false;
  }
  const std::string program = WindowProgram();
  bool all = true;
  for (const FaceImage& face : faces) {
    const std::filesystem::path png = folder / FaceFileName(face.name);
    const Drawn drawn = DrawOne(program, FormatLayoutFile(face.layout), png);
    if (!drawn.ok) {
      err << "--faces: " << face.name << ": " << ItsOwnWords(drawn.said) << '\n';
      all = false;
    }
  }
  return all;
}

}  // namespace tavik::cli
