// The Garmin receiver through libusb: the first device of Garmin's vendor id,
// its interface 0 with an interrupt IN, a bulk IN and a bulk OUT endpoint.
#include "navigation/objects/GarminThread.h"

#ifdef ZARN_HAVE_LIBUSB
#include <libusb.h>

namespace {

constexpr uint16_t kGarminVendor = 0x091E;
constexpr unsigned kTimeoutMs = 1000;

class CLibUsbGarminTransport : public CGarminTransport {
 public:
  ~CLibUsbGarminTransport() override {
    Close();
    if (m_ctx) libusb_exit(m_ctx);
  }

  bool Open() override {
    Close();
    if (!m_ctx && libusb_init(&m_ctx) != 0) {
      m_ctx = nullptr;
      return false;
    }
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    for (ssize_t i = 0; i < n && !m_handle; ++i) {
      libusb_device_descriptor d{};
      if (libusb_get_device_descriptor(list[i], &d) != 0 || d.idVendor != kGarminVendor) continue;
      if (FindEndpoints(list[i]) && libusb_open(list[i], &m_handle) != 0) m_handle = nullptr;
    }
    if (n >= 0) libusb_free_device_list(list, 1);
    if (!m_handle) return false;
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    if (libusb_claim_interface(m_handle, 0) != 0) {
      Close();
      return false;
    }
    m_claimed = true;
    return true;
  }

  void Close() override {
    if (!m_handle) return;
    if (m_claimed) libusb_release_interface(m_handle, 0);
    m_claimed = false;
    libusb_close(m_handle);
    m_handle = nullptr;
  }

  uint32_t GetPacketSize() override { return m_packetSize; }

  int ReadInterrupt(uint8_t* buffer, size_t size) override {
    return Transfer(true, m_interruptIn, buffer, size);
  }
  int ReadBulk(uint8_t* buffer, size_t size) override {
    return Transfer(false, m_bulkIn, buffer, size);
  }
  bool Write(const uint8_t* bytes, size_t size) override {
    uint8_t none = 0;
    const int sent = Transfer(false, m_bulkOut, size ? const_cast<uint8_t*>(bytes) : &none, size);
    return sent == int(size);
  }

 private:
  bool FindEndpoints(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 &&
        libusb_get_config_descriptor(device, 0, &config) != 0)
      return false;
    m_interruptIn = m_bulkIn = m_bulkOut = 0;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
      const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        const int kind = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
        const bool in = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
        if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT && in) m_interruptIn = ep.bEndpointAddress;
        if (kind == LIBUSB_TRANSFER_TYPE_BULK && in) m_bulkIn = ep.bEndpointAddress;
        if (kind == LIBUSB_TRANSFER_TYPE_BULK && !in) {
          m_bulkOut = ep.bEndpointAddress;
          m_packetSize = ep.wMaxPacketSize;
        }
      }
    }
    libusb_free_config_descriptor(config);
    return m_interruptIn && m_bulkIn && m_bulkOut;
  }

  // Bytes moved; 0 after a time-out with nothing moved; -1 on failure.
  int Transfer(bool interrupt, uint8_t endpoint, uint8_t* buffer, size_t size) {
    if (!m_handle) return -1;
    int moved = 0;
    const int rc =
        interrupt
            ? libusb_interrupt_transfer(m_handle, endpoint, buffer, int(size), &moved, kTimeoutMs)
            : libusb_bulk_transfer(m_handle, endpoint, buffer, int(size), &moved, kTimeoutMs);
    if (rc == 0 || rc == LIBUSB_ERROR_TIMEOUT) return moved;
    return -1;
  }

  libusb_context* m_ctx = nullptr;
  libusb_device_handle* m_handle = nullptr;
  bool m_claimed = false;
  uint8_t m_interruptIn = 0, m_bulkIn = 0, m_bulkOut = 0;
  uint32_t m_packetSize = 0;
};

}  // namespace

std::unique_ptr<CGarminTransport> MakeLibUsbGarminTransport() {
  return std::make_unique<CLibUsbGarminTransport>();
}

#else

std::unique_ptr<CGarminTransport> MakeLibUsbGarminTransport() { return nullptr; }

#endif
