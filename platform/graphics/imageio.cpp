// Picture files: type detection, the decoder dispatch, and reading and writing whole files.
// The format decoders and encoders live in imageio_bmp.cpp, imageio_jpeg.cpp and imageio_png.cpp.
#include "platform/graphics/imageio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/graphics/memory.h"

namespace {

// Turns an errno value into the C library's message text.
std::string ErrorText(int error) { return std::strerror(error); }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  // -1 means nothing is owned; the destructor then closes nothing.
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the error of close (which may be the first sign of a failed write).
  int Close() {
    int result = ::close(fd_);
    // Marked closed, so the destructor does not close the number again, even when a later step
    // throws.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The size test comes first, so memcmp never reads past short data; the length is given explicitly
// rather than taken from the string.
bool MatchesAt(std::span<const std::uint8_t> data, const char* magic, std::size_t length) {
  return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

// Dispatches on the signature, not on the name. GIF is recognised only to give a clearer refusal,
// and empty data falls through Unknown to its own message.
TBitmap Decode(std::span<const std::uint8_t> data, PixelFormat format) {
  switch (DetectImageType(data)) {
    case ImageFileType::Bmp:
      return DecodeBmp(data, format);
    case ImageFileType::Jpeg:
      return DecodeJpeg(data, format);
    case ImageFileType::Png:
      return DecodePng(data, format);
    case ImageFileType::Gif:
      throw EImageError("GIF pictures are read elsewhere, not by this decoder (it reads BMP, JPEG and PNG)");
    case ImageFileType::Unknown:
      break;
  }
  if (data.empty()) throw EImageError("no picture data (the data is empty)");
  throw EImageError("unknown picture format (not BMP, JPEG or PNG data)");
}

// Only decoder errors get the path prefix; ReadFileBytes lies outside the try because its messages
// already name the file.
TBitmap ReadFile(const std::string& path, PixelFormat format) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  try {
    return Decode(bytes, format);
  } catch (const EImageError& e) {
    throw EImageError(path + ": " + e.what());
  }
}

std::string LowerExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // Only a dot after the last slash counts: "dir.v2/photo" has none and gives "", "a/b.JPG" gives
  // "jpg", and "file." gives "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

unsigned NewFileMode(const std::string& path) {
  struct stat st {};
  // An existing regular file's permission bits, including setuid, setgid and sticky, are kept.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and restored at once; with umask
  // 022 the result is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

ImageFileType DetectImageType(std::span<const std::uint8_t> data) {
  // The eight-byte PNG signature is tested first; the two-byte BMP one, the weakest, last.
  static const char kPng[] = "\x89PNG\r\n\x1a\n";
  if (MatchesAt(data, kPng, 8)) return ImageFileType::Png;
  if (MatchesAt(data, "\xFF\xD8\xFF", 3)) return ImageFileType::Jpeg;
  if (MatchesAt(data, "GIF87a", 6) || MatchesAt(data, "GIF89a", 6)) return ImageFileType::Gif;
  if (MatchesAt(data, "BM", 2)) return ImageFileType::Bmp;
  return ImageFileType::Unknown;
}

void CheckDecodedSize(std::int64_t width, std::int64_t height, const char* format) {
  std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) throw EImageError(std::string(format) + " picture has no valid size (" + size + ")");
  // Each side is checked on its own before the product, so the multiplied values are each at most
  // 2^28 and their product fits 64 bits. 20000 × 20000 is 400,000,000 pixels, above 268,435,456,
  // and is refused.
  if (std::uint64_t(width) > kMaxImagePixels || std::uint64_t(height) > kMaxImagePixels ||
      std::uint64_t(width) * std::uint64_t(height) > kMaxImagePixels)
    throw EImageError(std::string(format) + " picture is too large (" + size + " pixels; at most " +
                      std::to_string(kMaxImagePixels) + " pixels are read)");
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::uint64_t maxBytes) {
  // stat first: opening a device or a fifo can block or have side effects.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw EImageError("cannot open " + path + ": " + ErrorText(errno));
  if (!S_ISREG(st.st_mode)) throw EImageError(path + " is not a regular file");
  // O_NONBLOCK keeps a fifo swapped in after the stat from blocking the open; O_NOCTTY stops a
  // terminal from becoming the controlling one.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Get() < 0) throw EImageError("cannot open " + path + ": " + ErrorText(errno));
  // Check again on what was opened: the name may have been replaced in between.
  if (::fstat(fd.Get(), &st) != 0) throw EImageError("cannot read " + path + ": " + ErrorText(errno));
  if (!S_ISREG(st.st_mode)) throw EImageError(path + " is not a regular file");
  std::uint64_t size = std::uint64_t(st.st_size);
  if (size > maxBytes)
    throw EImageError(path + " is too large (" + std::to_string(size) + " bytes; at most " +
                      std::to_string(maxBytes) + " bytes are read)");
  // The size is checked against both the limit and available memory before the vector is made.
  CheckAllocation(size);
  std::vector<std::uint8_t> bytes(size);
  std::size_t done = 0;
  // read may return fewer bytes than asked; the loop continues until the size from fstat is
  // filled.
  while (done < bytes.size()) {
    ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EImageError("cannot read " + path + ": " + ErrorText(errno));
    }
    if (n == 0) break;  // the file shrank since fstat
    done += std::size_t(n);
  }
  // Trims to what was read when the file shrank; growth after fstat is not read.
  bytes.resize(done);
  return bytes;
}

TBitmap DecodeImage(std::span<const std::uint8_t> data) { return Decode(data, PixelFormat::pf24bit); }
TBitmap DecodeImage32(std::span<const std::uint8_t> data) { return Decode(data, PixelFormat::pf32bit); }
TBitmap ReadImageFile(const std::string& path) { return ReadFile(path, PixelFormat::pf24bit); }
TBitmap ReadImageFile32(const std::string& path) { return ReadFile(path, PixelFormat::pf32bit); }

// The extension is checked before the file is read, so an unknown name without othersAsBmp never
// touches the disk.
TBitmap DecodePictureFile(const std::string& path, bool othersAsBmp) {
  const std::string ext = LowerExtension(path);
  const bool known = ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "bmp";
  if (!othersAsBmp && !known) throw EImageError(path + " is not a picture this program opens (BMP, JPEG or PNG)");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  try {
    if (ext == "jpg" || ext == "jpeg") return DecodeJpeg(bytes, PixelFormat::pf24bit);
    if (ext == "png") return DecodePng(bytes, PixelFormat::pf24bit);
    return DecodeBmp(bytes, PixelFormat::pf24bit);
  } catch (const std::exception& e) {
    throw EImageError(path + ": " + e.what());
  }
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> data) {
  // A hidden temporary file beside the target, so that the rename stays on one file system.
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/pics/a.png" the template is "/pics/.a.png.XXXXXX"; mkostemp replaces the six X's.
  std::string temp = folder + "." + name + ".XXXXXX";
  // Always throws. The temporary is removed only once it exists, that is after mkostemp succeeded.
  auto fail = [&](int error, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    throw EImageError("cannot write " + path + ": " + ErrorText(error));
  };
  // A path ending in '/' has no file name.
  if (name.empty()) fail(EISDIR, false);

  // Taken before the temporary exists, so stat sees the file being replaced.
  const mode_t mode = NewFileMode(path);
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.Get() < 0) fail(errno, false);
  // mkostemp creates the file readable by its owner only; fchmod gives it the mode of the file it
  // replaces.
  if (::fchmod(fd.Get(), mode) != 0) fail(errno, true);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, true);
    }
    done += std::size_t(n);
  }
  // fsync before the rename, so the new name does not point at data that has not reached the disk;
  // close is checked as well, for late write errors.
  if (::fsync(fd.Get()) != 0) fail(errno, true);
  if (fd.Close() != 0) fail(errno, true);
  // rename swaps the finished file in as one step, which works because the temporary lies in the
  // same folder.
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno, true);
}

void WriteImageFile(const std::string& path, const TBitmap& picture) {
  const std::string ext = LowerExtension(path);
  // Lower-cased extension to type: "photo.JPEG" gives Jpeg, and any other extension gives Unknown
  // and is refused.
  const ImageFileType type = ext == "jpg" || ext == "jpeg" ? ImageFileType::Jpeg
                             : ext == "png"                ? ImageFileType::Png
                             : ext == "bmp"                ? ImageFileType::Bmp
                                                           : ImageFileType::Unknown;
  if (type == ImageFileType::Unknown)
    throw EImageError("cannot write " + path +
                      ": unknown picture file type (the name must end in .jpg, .jpeg, .png or .bmp)");
  WriteImageFile(path, picture, type);
}

void WriteImageFile(const std::string& path, const TBitmap& picture, ImageFileType type) {
  std::vector<std::uint8_t> bytes;
  // JPEG quality 95 and PNG compression level 3 are fixed here. A Gif or Unknown type throws
  // inside the try, so its message gets the path prefix too.
  try {
    if (type == ImageFileType::Jpeg)
      bytes = EncodeJpeg(picture, 95);
    else if (type == ImageFileType::Png)
      bytes = EncodePng(picture, 3);
    else if (type == ImageFileType::Bmp)
      bytes = EncodeBmp(picture);
    else
      throw EImageError("pictures are written as JPEG, PNG or BMP only");
  } catch (const EImageError& e) {
    throw EImageError("cannot write " + path + ": " + e.what());
  }
  // Outside the try, since WriteFileBytes' errors already begin with "cannot write" and the path.
  WriteFileBytes(path, bytes);
}
