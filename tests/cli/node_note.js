// An encrypted note made and read with Node's own crypto, independently of the code under
// test: salt 16 | nonce 12 | ciphertext | tag 16, PBKDF2-HMAC-SHA-256 with 120000 rounds.
// Usage: node node_note.js seal PASSWORD_FILE TEXT_FILE NOTE
//        node node_note.js open PASSWORD_FILE NOTE TEXT_FILE
const crypto = require('crypto');
const fs = require('fs');

const [mode, passwordFile, from, to] = process.argv.slice(2);
const password = fs.readFileSync(passwordFile).toString('utf8').split('\n')[0];
const keyFor = (salt) => crypto.pbkdf2Sync(Buffer.from(password, 'utf8'), salt, 120000, 32, 'sha256');

if (mode === 'seal') {
  const salt = crypto.randomBytes(16);
  const nonce = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', keyFor(salt), nonce);
  const ciphertext = Buffer.concat([cipher.update(fs.readFileSync(from)), cipher.final()]);
  fs.writeFileSync(to, Buffer.concat([salt, nonce, ciphertext, cipher.getAuthTag()]));
} else {
  const note = fs.readFileSync(from);
  const decipher = crypto.createDecipheriv('aes-256-gcm', keyFor(note.subarray(0, 16)), note.subarray(16, 28));
  decipher.setAuthTag(note.subarray(note.length - 16));
  const text = Buffer.concat([decipher.update(note.subarray(28, note.length - 16)), decipher.final()]);
  fs.writeFileSync(to, text);
}
