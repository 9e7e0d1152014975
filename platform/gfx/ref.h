#pragma once
// Reference counting for the layer's objects, as DirectDraw objects count
// their users: AddRef/Release, the last Release deletes. Ref<T> is the smart
// pointer that does the counting for C++ callers; a texture slot is a
// Ref<Surface>.

#include <cstdint>
#include <utility>

namespace platform::gfx {

class Unknown {
 public:
  Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

  std::uint32_t AddRef() { return ++references_; }
  // Returns the references left; 0 means the object is gone.
  std::uint32_t Release() {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t references() const { return references_; }

 protected:
  virtual ~Unknown() = default;

 private:
  std::uint32_t references_ = 1;
};

// Owning pointer that holds one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes over a reference the caller already holds (a new object, or one
  // returned by a Get/Create call).
  static Ref Adopt(T* p) { Ref r; r.p_ = p; return r; }
  // Adds a reference of its own.
  static Ref Share(T* p) { if (p) p->AddRef(); return Adopt(p); }

  Ref(const Ref& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : p_(o.get()) { if (p_) p_->AddRef(); }
  Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }
  ~Ref() { reset(); }

  // Releases the reference; returns what Release returned (0 when empty).
  std::uint32_t reset() { return p_ ? std::exchange(p_, nullptr)->Release() : 0; }
  // Gives up the reference without releasing it (for out-parameters).
  T* detach() { return std::exchange(p_, nullptr); }
  // For Create/Get calls that write a new reference: Create(..., slot.put()).
  T** put() { reset(); return &p_; }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace platform::gfx
