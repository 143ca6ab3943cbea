// Zip files written in the page, for the teacher's folder and the packages for a learning
// platform: each file deflated where the browser can (CompressionStream), else stored, with
// its CRC-32 and sizes in the local header and the central directory, as unzip and the
// platforms read them.
var quillbyZip = (() => {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  async function deflated(bytes) {
    if (typeof CompressionStream !== 'function') return null;
    try {
      const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
      return new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (e) {
      return null; // this browser has no raw deflate: the file is stored
    }
  }

  // The date and time as a zip's MS-DOS fields.
  function dosTime(date) {
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      day: ((Math.max(1980, date.getFullYear()) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  // `files`: [name, bytes] in the order they go in. A Blob of the zip.
  async function make(files, date = new Date()) {
    const {time, day} = dosTime(date);
    const parts = [], central = [];
    let offset = 0;
    for (const [name, bytes] of files) {
      const nameBytes = new TextEncoder().encode(name);
      const packed = await deflated(bytes);
      const method = packed && packed.length < bytes.length ? 8 : 0;
      const body = method ? packed : bytes;
      const crc = crc32(bytes);
      const fields = (view, at) => {
        view.setUint16(at, 20, true); // version needed: 2.0
        view.setUint16(at + 2, 0x0800, true); // the name is UTF-8
        view.setUint16(at + 4, method, true);
        view.setUint16(at + 6, time, true);
        view.setUint16(at + 8, day, true);
        view.setUint32(at + 10, crc, true);
        view.setUint32(at + 14, body.length, true);
        view.setUint32(at + 18, bytes.length, true);
        view.setUint16(at + 22, nameBytes.length, true);
        view.setUint16(at + 24, 0, true); // no extra field
      };
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034B50, true);
      fields(local, 4);
      parts.push(local, nameBytes, body);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014B50, true);
      entry.setUint16(4, 20, true); // made by: 2.0
      fields(entry, 6);
      entry.setUint16(32, 0, true); // no comment
      entry.setUint16(34, 0, true); // disk 0
      entry.setUint16(36, 0, true);
      entry.setUint32(38, 0, true);
      entry.setUint32(42, offset, true);
      central.push(entry, nameBytes);
      offset += 30 + nameBytes.length + body.length;
    }
    const centralSize = central.reduce((n, p) => n + p.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], {type: 'application/zip'});
  }

  return {make, crc32};
})();
