import { describe, expect, it } from 'vitest';
import { mailtoHref, telHref, websiteHref } from './externalLinks';

describe('telHref', () => {
  it.each([
    ['+86 (10) 1234-5678', 'tel:+86(10)1234-5678'],
    [' 138 0000 0000 ', 'tel:13800000000'],
    ['123;ext=9', null],
    ['call me', null],
    ['+-()', null],
    ['123?x', null],
  ])('%s', (phone, expected) => {
    expect(telHref(phone)).toBe(expected);
  });
});

describe('mailtoHref', () => {
  it.each([
    ['alice@example.com', 'mailto:alice@example.com'],
    [' bob@example.org ', 'mailto:bob@example.org'],
    ['a@b.c?cc=evil@x.y', null],
    ['a@b.c&body=x', null],
    ['a@b.c#x', null],
    ['a%40b@c.d', null],
    ['a b@c.d', null],
    ['a@b.c,d@e.f', null],
    ['a@b@c', null],
    ['no-at-sign', null],
  ])('%s', (email, expected) => {
    expect(mailtoHref(email)).toBe(expected);
  });
});

describe('websiteHref', () => {
  it.each([
    ['example.com', 'https://example.com/'],
    ['HTTP://Example.com/a?b=1', 'http://example.com/a?b=1'],
    ['https://example.com/path', 'https://example.com/path'],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['ftp://example.com', null],
    ['exa mple.com', null],
    ['', null],
  ])('%s', (text, expected) => {
    expect(websiteHref(text)).toBe(expected);
  });
});
